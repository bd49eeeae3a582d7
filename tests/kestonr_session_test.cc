// kestonr after a scripted kestonb session: two areas of 137 iterations, A
// with two models added and B with one. Its JSON is checked against values
// computed here from the totals and scratch files, read by an independent
// reader of the results records; the level amounts must be the rows of the
// classic totals printout; --combine must give the sum of A and B.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "record/test_record.h"
#include "tests/support/hex_floats.h"
#include "tests/support/json_reader.h"
#include "tests/support/results_records.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_models.h"

namespace {

constexpr int kIterations = 137;

class KestonrSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new support::TempDir;
    support::TempDir& d = *dir_;
    support::WriteModels7And8(d);
    d.Write("session.txt", "1\nA\n137\nREQUESTER A\nAREA A\n" + support::kRunCopperGold7 +
                               "7\ncp A.SCR A-RUN1.SCR\n\n\n"
                               "4\n" +
                               support::kRunZincCopper8 +
                               "7\ncp A.SCR A-RUN2.SCR\n\n\n"
                               "4\n"
                               "1\nB\n137\nREQUESTER B\nAREA B\n"
                               "2\n8\n3\n1,2,4\n\n777\n"
                               "7\ncp B.SCR B-RUN1.SCR\n\n\n"
                               "4\n"
                               "8\n");
    const support::RunResult r = support::RunInDir(
        d.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    ASSERT_EQ(0, r.status) << r.err;
  }
  static void TearDownTestSuite() { delete dir_; }

  // The real kestonr with `args` in the session's folder, on the records
  // kestonb wrote.
  static int Kestonr(const std::vector<std::string>& args, std::string* err) {
    std::string command = support::ShellQuote(support::ProgramPath("kestonr"));
    for (const std::string& arg : args) command += " " + support::ShellQuote(arg);
    const support::RunResult r = support::RunInDir(dir_->path(), command);
    *err = r.err;
    return r.status;
  }

  static support::Json ReadJson(const std::string& name) {
    support::Json j;
    std::string error;
    EXPECT_TRUE(support::ParseJson(dir_->Read(name), &j, &error)) << error;
    return j;
  }

  static support::TempDir* dir_;
};

support::TempDir* KestonrSessionTest::dir_ = nullptr;

// Column c (0-based) of the results records.
std::vector<double> Column(const std::vector<std::vector<float>>& records, int c) {
  std::vector<double> v;
  for (const auto& r : records) v.push_back(r[c]);
  return v;
}

// An amount of the JSON: the text read as a float when amounts are stored
// 4-byte values (it must read back to that float), else as a double.
double Amount(const support::Json& v, bool floats) {
  if (!floats) return v.number;
  float f = 0.0f;
  const auto r = std::from_chars(v.text.data(), v.text.data() + v.text.size(), f);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == v.text.data() + v.text.size()) << v.text;
  return f;
}

// The exact equal-tailed ranks (low, high) for n values at level Q, from the
// table written in integer arithmetic by bench/binomial_ranks_table.py.
std::pair<std::optional<int>, std::optional<int>> TableRanks(int n, int level) {
  std::ifstream in(support::SourcePath("report/testdata/binomial_ranks.txt"));
  const std::string key = std::to_string(n) + " " + std::to_string(level) + " ";
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::istringstream fields(line.substr(key.size()));
    std::string low, high;
    fields >> low >> high;
    auto rank = [](const std::string& t) {
      return t == "-" ? std::nullopt : std::optional<int>(std::stoi(t));
    };
    return {rank(low), rank(high)};
  }
  ADD_FAILURE() << "no ranks for n " << n << " Q " << level;
  return {};
}

// What the summary of one commodity must say, computed here from its amounts.
void ExpectSummary(const support::Json& s, const std::vector<double>& x, bool floats) {
  const int n = static_cast<int>(x.size());
  double sum = 0.0;
  for (double v : x) sum += v;
  const double mean = sum / n;
  EXPECT_EQ(n, s["n"].number);
  EXPECT_EQ(mean, s["mean"].number);
  const double none = std::count(x.begin(), x.end(), 0.0) / static_cast<double>(n);
  EXPECT_EQ(none, s["p_none"].number);
  // Wilson's score interval, z = 1.96, to well inside its shortest text.
  const double z = 1.96, centre = (none + z * z / (2 * n)) / (1 + z * z / n);
  const double half =
      z / (1 + z * z / n) * std::sqrt(none * (1 - none) / n + z * z / (4.0 * n * n));
  EXPECT_NEAR(none == 0 ? 0.0 : centre - half, s["p_none_low"].number, 1e-12);
  EXPECT_NEAR(none == 1 ? 1.0 : centre + half, s["p_none_high"].number, 1e-12);
  std::vector<double> sorted = x;
  std::sort(sorted.begin(), sorted.end());
  const int levels[] = {95, 90, 50, 10, 5};
  for (int i = 0; i < 5; ++i) {
    const int j = ((100 - levels[i]) * n + 99) / 100;  // ceil((100 - Q) n / 100)
    const support::Json& a = s["at_least"][i];
    EXPECT_EQ(sorted[j - 1], Amount(a["amount"], floats))
        << s["commodity"].text << " Q " << levels[i];
    const auto [low, high] = TableRanks(n, levels[i]);
    if (!low) {
      EXPECT_TRUE(a["low"].is_null());
    } else {
      EXPECT_EQ(sorted[*low - 1], Amount(a["low"], floats));
    }
    if (!high) {
      EXPECT_TRUE(a["high"].is_null());
    } else {
      EXPECT_EQ(sorted[*high - 1], Amount(a["high"], floats));
    }
  }
}

// The 23 unconditional rows (position, amount) of a commodity's page of the
// totals printout.
std::vector<std::pair<int, double>> PrintoutRows(const std::string& printout,
                                                 const std::string& name) {
  std::vector<std::pair<int, double>> rows;
  std::size_t at = printout.find("SORTED TOTAL SIMULATION RESULTS FOR " + name + "\r\n");
  at = printout.find("CONDITIONAL\r\n", at);
  if (at == std::string::npos) return rows;
  at += 13;
  for (int r = 0; r < 23; ++r) {
    int pos = 0, cpos = 0;
    double amount = 0, camount = 0;
    EXPECT_EQ(4,
              std::sscanf(printout.c_str() + at, "%d %lf %d %lf", &pos, &amount, &cpos, &camount));
    rows.emplace_back(pos, amount);
    at = printout.find("\r\n", at) + 2;
  }
  return rows;
}

TEST_F(KestonrSessionTest, SummariesAreThoseOfTheResultsFiles) {
  std::string err;
  ASSERT_EQ(0, Kestonr({"--format", "json", "A"}, &err)) << err;
  const support::Json doc = ReadJson("A-report/A-summary.json");
  const support::Json& area = doc["areas"][0];
  EXPECT_EQ("REQUESTER A", area["requester"].text);
  EXPECT_EQ("AREA A", area["area_name"].text);
  EXPECT_EQ(kIterations, area["iterations"].number);
  EXPECT_EQ("0.3", area["runs"][1]["p0"].text);

  const auto totals = support::ResultsRecords(dir_->Read("A.TOT"), kIterations);
  const auto run1 = support::ResultsRecords(dir_->Read("A-RUN1.SCR"), kIterations);
  const auto run2 = support::ResultsRecords(dir_->Read("A-RUN2.SCR"), kIterations);
  const std::string printout = dir_->Read("A.PRT");
  // The scopes' commodities: totals copper (2), gold (4), zinc (7), tonnes
  // (19); run 1 copper, gold, tonnes; run 2 copper, zinc, tonnes.
  const support::Json& summaries = area["summaries"];
  const std::vector<std::pair<std::string, int>> want = {
      {"totals", 2}, {"totals", 4}, {"totals", 7}, {"totals", 19}, {"run", 2},
      {"run", 4},    {"run", 19},   {"run", 2},    {"run", 7},     {"run", 19}};
  ASSERT_EQ(want.size(), summaries.items.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const support::Json& s = summaries[i];
    EXPECT_EQ(want[i].first, s["scope"].text);
    const int code = want[i].second;
    ASSERT_EQ(code, s["code"].number);
    const auto& records = i < 4 ? totals : i < 7 ? run1 : run2;
    ExpectSummary(s, Column(records, code - 1), true);
    if (i >= 4) continue;

    // The level amounts are the classic printout's rows 2, 3, 11, 19 and 20
    // (the 5 %, 10 %, 50 %, 90 % and 95 % points), to its three decimals
    // (a half rounded away from zero).
    const auto rows = PrintoutRows(printout, s["commodity"].text);
    ASSERT_EQ(23u, rows.size()) << s["commodity"].text;
    const int printout_row[] = {2, 3, 11, 19, 20};
    const int n = kIterations;
    for (int l = 0; l < 5; ++l) {
      const int level = std::vector<int>{95, 90, 50, 10, 5}[l];
      const auto& [position, amount] = rows[printout_row[l] - 1];
      EXPECT_EQ(((100 - level) * n + 99) / 100, position) << s["commodity"].text;
      EXPECT_NEAR(amount, Amount(s["at_least"][l]["amount"], true), 0.00051) << s["commodity"].text;
    }
  }
}

TEST_F(KestonrSessionTest, CombineIsTheSumOfTheAreasIterationByIteration) {
  std::string err;
  ASSERT_EQ(0, Kestonr({"--combine", "AB", "--format", "json,csv", "A", "B"}, &err)) << err;
  // Different seeds: no warning; the line of the region record alone.
  EXPECT_EQ("AB.db: REGION RECORD WRITTEN (2 MEMBERS, 2 AREAS)\n", err);
  const auto a = support::ResultsRecords(dir_->Read("A.TOT"), kIterations);
  const auto b = support::ResultsRecords(dir_->Read("B.TOT"), kIterations);
  const support::Json doc = ReadJson("AB-report/AB-summary.json");
  const support::Json& s = doc["areas"][0]["summaries"];
  const int codes[] = {2, 4, 7, 19};  // B adds zinc and copper to A's
  ASSERT_EQ(4u, s.items.size());
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(codes[i], s[i]["code"].number);
    std::vector<double> sum;
    for (int k = 0; k < kIterations; ++k) {
      sum.push_back(static_cast<double>(a[k][codes[i] - 1]) + b[k][codes[i] - 1]);
    }
    ExpectSummary(s[i], sum, false);
  }
  // Iteration 1 of the tonnage in the iterations file, as a double sum.
  const std::string csv = dir_->Read("AB-report/AB-iterations.csv");
  const std::size_t row = csv.find("\r\nAB,,totals,,,1,");
  ASSERT_NE(std::string::npos, row);
  const std::string line = csv.substr(row + 2, csv.find("\r\n", row + 2) - row - 2);
  const double tonnes = std::stod(line.substr(line.rfind(',') + 1));
  EXPECT_EQ(static_cast<double>(a[0][18]) + b[0][18], tonnes);

  // The region record: every listed commodity, each iteration the 4-byte sum
  // of A's and B's totals files (read by the tests' own reader), A first.
  const std::string db = dir_->File("AB.db");
  EXPECT_EQ((std::vector<std::string>{"AB|region|137|"}),
            record::SqlRows(db, "SELECT short_name, kind, iterations, tract_id FROM area"));
  EXPECT_EQ((std::vector<std::string>{"2", "4", "7", "19"}),
            record::SqlRows(db, "SELECT commodity FROM totals_amount ORDER BY commodity"));
  for (int code : codes) {
    const auto held = support::FloatsFromHex(record::SqlRows(
        db, "SELECT hex(amounts) FROM totals_amount WHERE commodity = " + std::to_string(code))[0]);
    ASSERT_EQ(static_cast<std::size_t>(kIterations), held.size());
    for (int k = 0; k < kIterations; ++k) {
      const float sum = a[k][code - 1] + b[k][code - 1];
      ASSERT_EQ(sum, held[k]) << "commodity " << code << ", iteration " << k + 1;
    }
  }
  // The members with the digests of the totals files their records hold.
  const auto digest = [&](const char* area) {
    return record::SqlRows(dir_->File(std::string(area) + ".db"),
                           "SELECT totals_sha256 FROM resume_state")[0];
  };
  EXPECT_EQ((std::vector<std::string>{"1|A|area|" + digest("A"), "2|B|area|" + digest("B")}),
            record::SqlRows(db,
                            "SELECT position, short_name, kind, totals_sha256 "
                            "FROM region_member ORDER BY position"));
  EXPECT_EQ((std::vector<std::string>{"1|1|A", "2|2|B"}),
            record::SqlRows(db,
                            "SELECT position, member, short_name FROM region_leaf "
                            "ORDER BY position"));
}

}  // namespace
