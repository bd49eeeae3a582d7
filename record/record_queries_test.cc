// The example queries of docs/record.md, run by the sqlite3 shell on a small
// record: they work on the schema that file describes and give the answers
// its text says.
// Expected answers by hand (means: Python, from the 4-byte values).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "record/record_writer.h"
#include "record/test_economics.h"
#include "record/test_record.h"
#include "tests/support/temp_dir.h"

namespace record {
namespace {

using ::testing::ElementsAre;

// The output lines of the sqlite3 shell for `sql` on `db`, read-only.
std::vector<std::string> Shell(const support::TempDir& dir, const std::string& db,
                               const std::string& sql) {
  // The SQL reaches the shell through a file, so its quotes and line breaks need no escaping on
  // the command line.
  dir.Write("query.sql", sql);
  const std::string command =
      "sqlite3 -readonly -batch '" + db + "' < '" + dir.File("query.sql") + "' 2>&1";
  std::vector<std::string> lines;
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) {
    // ASSERT is not possible here because the function returns a value.
    ADD_FAILURE() << "cannot run " << command;
    return lines;
  }
  std::string line;
  // An int, since EOF must stay distinct from every byte value.
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Error text was merged into the output by 2>&1, so the first line usually tells why the command
  // failed.
  EXPECT_EQ(0, ::pclose(out)) << "the sqlite3 shell (Debian package sqlite3) failed: "
                              << (lines.empty() ? "" : lines[0]);
  return lines;
}

// SHA-256 of "17 CU\n", "PAR\n\n" and "Z=0.5\n" (Python's hashlib).
constexpr const char* kDefDigest =
    "d9a9334b42bb0fc09a9e20c9215de20b58940cf799daed7787060dd08022b78f";
constexpr const char* kParDigest =
    "691f7f62a27c788652b26edd3337c7417fea892e41871b4a0daa83a30c51247c";
constexpr const char* kTableDigest =
    "dd7164f7fa4dcd6a42f1aa164500e23533a79dc2de264059069aad1b51ffa258";

TEST(RecordQueries, TheDocumentedExamplesAnswerAsDescribed) {
  support::TempDir dir;
  AreaRecord r = SampleRecord();
  r.runs[0].model = 17;
  r.runs[0].printout = "TRACT4.17";
  r.runs[1].amounts = {{2, {0.5f, 0.0f, 1.25f}}, {5, {0.0f, 7.75f, 0.0f}}};
  r.runs[0].definition_sha256 = kDefDigest;
  r.runs[0].parameter_sha256 = kParDigest;
  r.runs[0].tntable_sha256 = kTableDigest;
  r.inputs = {{kTableDigest, "Z=0.5\n"}, {kDefDigest, "17 CU\n"}, {kParDigest, "PAR\n\n"}};
  // A screening whose totals a later addition made stale; under factor 1,
  // run 2's economic copper is 0.5, 0, 0 of its 0.5, 0, 1.25 in place.
  EconomicScenario screening = SampleEconomics();
  screening.name = "example 2024";
  screening.totals_sha256 = std::string(64, '9');
  screening.scopes[1].amounts.insert(screening.scopes[1].amounts.begin(), {2, {0.5f, 0.0f, 0.0f}});
  r.economics = {screening};
  RecordWriter writer;
  std::string err;
  const std::string db = dir.File("TRACT4.db");
  ASSERT_EQ(WriterOpen::kOpen, writer.Open(db, "TRACT4.db", &err)) << err;
  ASSERT_TRUE(writer.ReplaceAll(r, &err)) << err;

  std::ifstream in(support::SourcePath("docs/record.md"), std::ios::binary);
  const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(guide.empty());
  struct Example {
    const char* sql;
    std::vector<std::string> rows;
  };
  const std::string a = kDefDigest, b = kParDigest, c = kTableDigest;
  const Example examples[] = {
      // Means: (0.1f + 2.5) / 3 and (1e6 + 3.25e6) / 3 in double, as the
      // shell prints them (15 significant digits).
      {"SELECT c.name, t.amount_sum / t.n AS mean, c.unit\n"
       "  FROM totals_amount AS t JOIN commodity AS c ON c.code = t.commodity\n"
       " ORDER BY t.commodity;\n",
       {"CHROMIUM|0.866666667163372|metric tons", "TONNES|1416666.66666667|metric tons"}},
      // Run 2's copper is 0.5, 0, 1.25: one zero in three.
      {"SELECT a.zero_count * 1.0 / a.n AS p_none, a.amount_max\n"
       "  FROM run_amount AS a JOIN commodity AS c ON c.code = a.commodity\n"
       " WHERE a.run_id = (SELECT max(run_id) FROM run) AND c.name = 'COPPER';\n",
       {"0.333333333333333|1.25"}},
      {"SELECT hex(substr(a.amounts, 4 * (3 - 1) + 1, 4))\n"
       "  FROM run_amount AS a JOIN commodity AS c ON c.code = a.commodity\n"
       " WHERE a.run_id = (SELECT max(run_id) FROM run) AND c.name = 'COPPER';\n",
       {"0000A03F"}},
      {"SELECT run_id, model, model_title, finished_at FROM run WHERE added_at IS NULL;\n",
       {"2|7|MASSIVE SULFIDE|1994-03-03T09:18:01+01:00"}},
      {"SELECT run.run_id, q.key + 1 AS position, q.value AS deposits\n"
       "  FROM run, json_each(run.quantiles) AS q\n"
       " ORDER BY run.run_id, q.key;\n",
       {"1|1|1", "1|2|3", "1|3|8", "2|1|0", "2|2|1", "2|3|2", "2|4|4", "2|5|6"}},
      {"SELECT sum(probability) FROM area_count WHERE deposits >= 1;\n", {"1.0"}},
      {"SELECT model, quantiles, p0, seed_state, definition_sha256, parameter_sha256, "
       "tntable_sha256\n"
       "  FROM run WHERE printout = 'TRACT4.17' ORDER BY run_id DESC LIMIT 1;\n",
       {"17|[1,3,8]||12345|" + a + "|" + b + "|" + c}},
      // The inputs of run 1: the three files' bytes, digests by Python's hashlib.
      {"SELECT f.sha256, f.size\n"
       "  FROM run AS r JOIN input_file AS f\n"
       "    ON f.sha256 IN (r.definition_sha256, r.parameter_sha256, r.tntable_sha256)\n"
       " WHERE r.run_id = 1\n"
       " ORDER BY f.sha256;\n",
       {std::string(kParDigest) + "|5", std::string(kDefDigest) + "|6",
        std::string(kTableDigest) + "|6"}},
      // The sample screening's counts; mean NPV sums 24e6 / 3 and 125.5 / 3.
      {"SELECT f.price_factor, coalesce(s.run_id, 'TOTALS') AS scope,\n"
       "       s.economic_sum, s.deposit_sum, s.npv_total / s.n AS mean_npv_sum\n"
       "  FROM economic_scenario AS e\n"
       "  JOIN economic_scope AS s USING (scenario_id)\n"
       "  JOIN economic_factor AS f USING (scenario_id, factor_index)\n"
       " WHERE e.name = 'example 2024'\n"
       " ORDER BY s.factor_index, s.run_id IS NULL, s.run_id;\n",
       {"1.0|1|3|9|8000000.0", "1.0|2|1|4|41.8333333333333", "1.0|TOTALS|3|9|8000000.0",
        "0.5|1|0|9|0.0", "0.5|2|0|4|0.0", "0.5|TOTALS|0|9|0.0"}},
      // Means 0.5 / 3 and 1.75 / 3.
      {"SELECT f.price_factor, s.run_id, a.amount_sum / a.n AS economic_mean,\n"
       "       r.amount_sum / r.n AS in_place_mean\n"
       "  FROM economic_scope AS s\n"
       "  JOIN economic_factor AS f USING (scenario_id, factor_index)\n"
       "  JOIN economic_amount AS a USING (scope_id)\n"
       "  JOIN run_amount AS r ON r.run_id = s.run_id AND r.commodity = a.commodity\n"
       " WHERE a.commodity = (SELECT code FROM commodity WHERE name = 'COPPER');\n",
       {"1.0|2|0.166666666666667|0.583333333333333"}},
      {"SELECT name, screened_at FROM economic_scenario\n"
       " WHERE totals_sha256 IS NOT (SELECT totals_sha256 FROM resume_state)\n"
       "   AND totals_sha256 IS NOT NULL;\n",
       {"example 2024|1994-03-04T10:00:00+01:00"}},
  };
  for (const Example& example : examples) {
    EXPECT_NE(std::string::npos, guide.find(example.sql)) << "not in docs/record.md:\n"
                                                          << example.sql;
    EXPECT_EQ(example.rows, Shell(dir, db, example.sql)) << example.sql;
  }
  // While kestonb's writer holds the record open.
  EXPECT_THAT(Shell(dir, db, "PRAGMA journal_mode;\n"), ElementsAre("wal"));
}

}  // namespace
}  // namespace record
