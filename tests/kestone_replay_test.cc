// kestone through the real program on areas that kestonb made: the example
// session and a 4999-iteration batch area of four runs (a p0, a run not
// added, model 17 twice). The replayed deposits, added up here in 4-byte
// arithmetic in the file's order, must give every iteration's amounts as the
// record holds them (read with the sqlite3 program, not with the project's
// record code); an edited record or a changed input file refuses the area
// with its line and status 2, nothing written.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/live_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

std::string ExampleFile(const std::string& name) {
  const bool built = name.rfind("MOD", 0) == 0;
  return built ? std::string(KESTON_BINARY_DIR) + "/examples/" + name
               : support::SourcePath("examples/" + name);
}

void AddModels(const support::TempDir& dir) {
  for (const char* name : {"TNTABLE.DAT", "KESTON.HLP", "17.DEF", "MOD17.PAR", "18.DEF",
                           "MOD18.PAR", "28.DEF", "MOD28.PAR"}) {
    dir.CopyIn(ExampleFile(name), name);
  }
}

const char* const kPlan =
    "[area]\nshort_name = \"PLAN\"\niterations = 4999\nrequested_by = \"A. Assessor\"\n"
    "area_name = \"Replay area\"\nseed = 4242\n\n"
    "[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n\n"
    "[[run]]\nmodel = 28\np0 = 0.2\nquantiles = [0, 1, 2, 4, 8]\nadd = false\n\n"
    "[[run]]\nmodel = 17\nquantiles = [2, 5, 10]\n\n"
    "[[run]]\nmodel = 18\np0 = 0.5\nquantiles = [0, 1, 3]\n";

RunResult Kestone(const std::string& dir, const std::string& args, int threads = 1) {
  return support::RunInDir(dir, "OMP_NUM_THREADS=" + std::to_string(threads) + " " +
                                    ShellQuote(support::ProgramPath("kestone")) + " " + args);
}

RunResult Sql(const std::string& dir, const std::string& db, const std::string& sql) {
  return support::RunInDir(dir, "sqlite3 -batch -separator , " + db + " " + ShellQuote(sql));
}

std::vector<std::vector<std::string>> Rows(const std::string& text, char sep, bool crlf) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (crlf && !line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(sep, start)) != std::string::npos; start = at + 1)
      fields.push_back(line.substr(start, at - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

float Real(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return static_cast<float>(value);
}

int Int(const std::string& text) { return std::stoi(text); }

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// (run, iteration, commodity) -> amount, as the record holds it.
using Amounts = std::map<std::tuple<int, int, int>, float>;

// An array's BLOB as the sqlite3 shell's hex() shows it, decoded here as
// little-endian 4-byte reals, iteration 1 first.
std::vector<float> Decode(const std::string& hex) {
  EXPECT_EQ(0u, hex.size() % 8) << hex.size();
  std::vector<float> values;
  for (std::size_t at = 0; at + 8 <= hex.size(); at += 8) {
    std::uint32_t bits = 0;
    for (int byte = 3; byte >= 0; --byte)
      bits = bits << 8 |
             static_cast<std::uint32_t>(std::stoul(hex.substr(at + 2 * byte, 2), nullptr, 16));
    float f;
    std::memcpy(&f, &bits, 4);
    values.push_back(f);
  }
  return values;
}

// `values` as the little-endian bytes of an SQL blob literal.
std::string BlobLiteral(const std::vector<float>& values) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string text = "X'";
  for (float f : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int byte = 0; byte < 4; ++byte, bits >>= 8) {
      text += kDigits[bits >> 4 & 0xF];
      text += kDigits[bits & 0xF];
    }
  }
  return text + "'";
}

Amounts RecordedAmounts(const std::string& dir, const std::string& db) {
  const RunResult r = Sql(dir, db, "SELECT run_id, commodity, n, hex(amounts) FROM run_amount");
  EXPECT_EQ(0, r.status) << r.err;
  Amounts amounts;
  for (const auto& f : Rows(r.out, ',', false)) {
    const std::vector<float> values = Decode(f[3]);
    EXPECT_EQ(static_cast<std::size_t>(Int(f[2])), values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
      amounts[{Int(f[0]), static_cast<int>(k) + 1, Int(f[1])}] = values[k];
  }
  return amounts;
}

// The CSV's deposits added up per run, iteration and commodity in file
// order; commodity columns found by name through the record's table.
Amounts CsvAmounts(const std::string& dir, const std::string& db, const std::string& csv,
                   std::map<int, int>* deposits) {
  std::map<std::string, int> code_of;
  for (const auto& f : Rows(Sql(dir, db, "SELECT code, name FROM commodity").out, ',', false))
    code_of[f[1]] = Int(f[0]);
  const auto rows = Rows(csv, ',', true);
  EXPECT_FALSE(rows.empty());
  const std::vector<std::string>& head = rows[0];
  EXPECT_EQ((std::vector<std::string>{"area", "run", "iteration", "deposit", "ore_tonnage"}),
            std::vector<std::string>(head.begin(), head.begin() + 5));
  Amounts sums;
  std::map<std::pair<int, int>, int> last_deposit;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto& f = rows[r];
    EXPECT_EQ(head.size(), f.size()) << r;
    const int run = Int(f[1]), it = Int(f[2]);
    int& last = last_deposit[std::make_pair(run, it)];
    EXPECT_EQ(last + 1, Int(f[3])) << r;  // deposits in order from 1
    last = Int(f[3]);
    ++(*deposits)[run];
    float& tonnes = sums[{run, it, 19}];
    tonnes = tonnes + Real(f[4]);
    for (std::size_t c = 5; c < f.size(); ++c) {
      if (f[c].empty()) continue;
      float& slot = sums[{run, it, code_of.at(head[c])}];
      slot = slot + Real(f[c]);
    }
  }
  return sums;
}

class KestoneReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    example_ = new support::TempDir;
    AddModels(*example_);
    example_->CopyIn(support::SourcePath("examples/example-session.txt"), "session.txt");
    RunResult r = support::RunInDir(
        example_->path(), "KESTON_PRINTER='cat >T.TXT' " +
                              ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    ASSERT_EQ(0, r.status) << r.err;
    plan_ = new support::TempDir;
    AddModels(*plan_);
    plan_->Write("plan.toml", kPlan);
    r = support::RunInDir(plan_->path(),
                          ShellQuote(support::ProgramPath("kestonb")) + " --batch plan.toml");
    ASSERT_EQ(0, r.status) << r.err;
  }
  static void TearDownTestSuite() {
    delete example_;
    delete plan_;
  }
  static support::TempDir* example_;
  static support::TempDir* plan_;
};
support::TempDir* KestoneReplayTest::example_ = nullptr;
support::TempDir* KestoneReplayTest::plan_ = nullptr;

TEST_F(KestoneReplayTest, ReplayedDepositsAddUpToTheRecordedAmountsAtOneAndFourThreads) {
  struct Case {
    support::TempDir* dir;
    const char* area;
    int runs;
  };
  for (const Case& c : {Case{example_, "EXAMPLE", 2}, Case{plan_, "PLAN", 4}}) {
    const std::string db = std::string(c.area) + ".db";
    const Amounts recorded = RecordedAmounts(c.dir->path(), db);
    std::map<int, int> recorded_deposits;
    for (const auto& f :
         Rows(Sql(c.dir->path(), db, "SELECT run_id, total_deposits FROM run").out, ',', false))
      recorded_deposits[Int(f[0])] = static_cast<int>(Real(f[1]));
    ASSERT_EQ(static_cast<std::size_t>(c.runs), recorded_deposits.size());
    std::string first;
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(c.area) + " threads " + std::to_string(threads));
      const RunResult r =
          Kestone(c.dir->path(), "--deposits out.csv " + std::string(c.area), threads);
      ASSERT_EQ(0, r.status) << r.err;
      EXPECT_EQ(0u, r.out.find(std::string(c.area) + ": " + std::to_string(c.runs) +
                               " RUNS REPLAYED, EQUAL TO THE RECORD\n"));
      const std::string csv = c.dir->Read("out.csv");
      std::map<int, int> deposits;
      const Amounts sums = CsvAmounts(c.dir->path(), db, csv, &deposits);
      EXPECT_EQ(recorded_deposits, deposits);
      // Every recorded amount, zeros included, is the sum of its deposits.
      int compared = 0;
      for (const auto& [key, amount] : recorded) {
        const auto found = sums.find(key);
        const float sum = found == sums.end() ? 0.0f : found->second;
        if (Bits(sum) != Bits(amount)) {
          ADD_FAILURE() << "run " << std::get<0>(key) << " iteration " << std::get<1>(key)
                        << " commodity " << std::get<2>(key) << ": " << sum << " != " << amount;
          break;
        }
        ++compared;
      }
      EXPECT_EQ(static_cast<int>(recorded.size()), compared);
      if (threads == 1) first = csv;
      EXPECT_TRUE(csv == first);
      std::filesystem::remove(c.dir->File("out.csv"));
    }
  }
}

// What a refusal case does to a copy of the batch area.
struct Edit {
  std::string name;
  std::string sql;   // run on PLAN.db; empty for none
  std::string file;  // a file changed by a byte appended; empty for none
  std::string line;  // the refusal
};

// The files of an area other than its record and lock.
std::map<std::string, std::string> Classic(const std::string& path) {
  auto files = support::FilesIn(path);
  std::erase_if(files, [](const auto& f) { return support::IsRecordOrLockFile(f.first); });
  return files;
}

// The last line of a program's error output.
std::string LastLine(const std::string& text) {
  if (text.empty()) return "";
  const std::size_t last = text.rfind('\n', text.size() - 2);
  return text.substr(last == std::string::npos ? 0 : last + 1);
}

const char* const kInputFiles[] = {"TNTABLE.DAT", "17.DEF", "MOD17.PAR", "18.DEF",
                                   "MOD18.PAR",   "28.DEF", "MOD28.PAR"};

// One array of PLAN.db (`where` picks its row of `table`), decoded.
std::vector<float> Array(const std::string& dir, const std::string& table,
                         const std::string& where) {
  std::string hex =
      Sql(dir, "PLAN.db", "SELECT hex(amounts) FROM " + table + " WHERE " + where).out;
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
  return Decode(hex);
}

// The first iteration (from 1) whose amount is above 0.
int FirstAboveZero(const std::vector<float>& values) {
  for (std::size_t k = 0; k < values.size(); ++k)
    if (values[k] > 0.0f) return static_cast<int>(k) + 1;
  ADD_FAILURE() << "no amount above 0";
  return 1;
}

// A double written so that SQLite reads back the same value.
std::string Exact(double value) {
  char text[40];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The UPDATE that sets iteration `it` of an array to `value` and its figures
// to agree: the sum in double in iteration order, zeros, least and greatest.
std::string SetAmount(const std::string& table, const std::string& where, std::vector<float> values,
                      int it, float value) {
  values[static_cast<std::size_t>(it) - 1] = value;
  double sum = 0;
  int zeros = 0;
  float least = values[0], greatest = values[0];
  for (float v : values) {
    sum += static_cast<double>(v);
    zeros += v == 0.0f ? 1 : 0;
    least = v < least ? v : least;
    greatest = v > greatest ? v : greatest;
  }
  return "UPDATE " + table + " SET amounts = " + BlobLiteral(values) +
         ", amount_sum = " + Exact(sum) + ", zero_count = " + std::to_string(zeros) +
         ", amount_min = " + Exact(least) + ", amount_max = " + Exact(greatest) + " WHERE " +
         where + ";";
}

TEST_F(KestoneReplayTest, AnEditedRecordOrAChangedInputRefusesTheAreaWithNothingWritten) {
  const std::string plan = plan_->path();
  const std::string disagree = "THE RECORD AND THIS PROGRAM'S ENGINE DISAGREE";
  const std::string run2 = "run_id = 2 AND commodity = 7";
  const std::vector<float> run2_gold = Array(plan, "run_amount", run2);
  const int not_added = FirstAboveZero(run2_gold);
  // An added run's amount doubled, and the area totals made to match: the
  // totals are the added runs 1, 3 and 4 summed in float in run order.
  const auto tonnes = [&](int run) {
    return Array(plan, "run_amount", "commodity = 19 AND run_id = " + std::to_string(run));
  };
  const std::vector<float> t1 = tonnes(1), t3 = tonnes(3), t4 = tonnes(4);
  const std::vector<float> totals = Array(plan, "totals_amount", "commodity = 19");
  const int added = FirstAboveZero(t4);
  const std::size_t at = static_cast<std::size_t>(added) - 1;
  ASSERT_EQ(Bits(((0.0f + t1[at]) + t3[at]) + t4[at]), Bits(totals[at]));
  const float edited = t4[at] * 2.0f;
  const std::string totals_sql =
      SetAmount("run_amount", "commodity = 19 AND run_id = 4", t4, added, edited) +
      SetAmount("totals_amount", "commodity = 19", totals, added,
                ((0.0f + t1[at]) + t3[at]) + edited);

  const std::vector<Edit> edits = {
      {"edited amount of the run not added",
       SetAmount("run_amount", run2, run2_gold, not_added,
                 run2_gold[static_cast<std::size_t>(not_added) - 1] * 2.0f),
       "",
       "RUN 2 OF AREA PLAN: " + disagree + " (ITERATION " + std::to_string(not_added) +
           ", COMMODITY 7)"},
      {"edited amount of an added run, totals to match", totals_sql, "",
       "RUN 4 OF AREA PLAN: " + disagree + " (ITERATION " + std::to_string(added) +
           ", COMMODITY 19)"},
      {"edited end_state", "UPDATE run SET end_state = end_state + 1 WHERE run_id = 3", "",
       "RUN 3 OF AREA PLAN: " + disagree + " (THE GENERATOR'S FINAL STATE)"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    support::TempDir dir;
    for (const auto& [name, bytes] : support::FilesIn(plan)) dir.Write(name, bytes);
    if (!e.sql.empty()) {
      ASSERT_EQ(0, Sql(dir.path(), "PLAN.db", e.sql).status);
    }
    if (!e.file.empty()) dir.Write(e.file, dir.Read(e.file) + " ");
    const auto before = Classic(dir.path());
    const RunResult r = Kestone(dir.path(), "--deposits out.csv PLAN", 4);
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(e.line + "\n", LastLine(r.err));
    EXPECT_EQ("", r.out);
    EXPECT_TRUE(before == Classic(dir.path()));
    EXPECT_FALSE(dir.Exists("out.csv"));
  }
}

// The record keeps the bytes of every input its runs read: the area replays
// with the folder's model files and TNTABLE.DAT gone or changed, and gives
// the same deposits as in the folder it was made in.
TEST_F(KestoneReplayTest, AFormat2AreaReplaysFromTheInputsItsRecordKeeps) {
  const RunResult made = Kestone(plan_->path(), "--deposits out.csv PLAN", 4);
  ASSERT_EQ(0, made.status) << made.err;
  const std::string expected = plan_->Read("out.csv");
  std::filesystem::remove(plan_->File("out.csv"));
  for (const bool removed : {true, false}) {
    SCOPED_TRACE(removed ? "input files removed" : "input files changed");
    support::TempDir dir;
    for (const auto& [name, bytes] : support::FilesIn(plan_->path())) dir.Write(name, bytes);
    for (const char* name : kInputFiles) {
      if (removed) {
        std::filesystem::remove(dir.File(name));
      } else {
        dir.Write(name, dir.Read(name) + " ");
      }
    }
    const RunResult r = Kestone(dir.path(), "--deposits out.csv PLAN", 4);
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(0u, r.out.find("PLAN: 4 RUNS REPLAYED, EQUAL TO THE RECORD\n")) << r.out;
    EXPECT_TRUE(expected == dir.Read("out.csv"));
  }
}

// A record of format 1 keeps no input bytes: its runs replay from the
// folder's files, which must be those the runs read, and the record is read
// as it is, never upgraded.
TEST(KestoneFormat1ReplayTest, RunsReplayFromTheFolderAndAChangedFileRefusesTheArea) {
  struct Case {
    const char* changed;  // a file changed by a byte appended; nullptr for none
    const char* line;     // the refusal; nullptr: replayed
  };
  for (const Case& c :
       {Case{nullptr, nullptr},
        Case{"MOD17.PAR", "MOD17.PAR HAS CHANGED SINCE RUN 1 - IT CANNOT BE REPLAYED"},
        Case{"28.DEF", "28.DEF HAS CHANGED SINCE RUN 2 - IT CANNOT BE REPLAYED"},
        Case{"TNTABLE.DAT", "TNTABLE.DAT HAS CHANGED SINCE RUN 1 - IT CANNOT BE REPLAYED"}}) {
    SCOPED_TRACE(c.changed == nullptr ? "unchanged" : c.changed);
    support::TempDir dir;
    for (const auto& [name, bytes] :
         support::FilesIn(support::SourcePath("tests/testdata/record_v1")))
      dir.Write(name, bytes);
    AddModels(dir);
    if (c.changed != nullptr) dir.Write(c.changed, dir.Read(c.changed) + " ");
    const std::string record = dir.Read("OLDFMT.db");
    const auto before = Classic(dir.path());
    const RunResult r = Kestone(dir.path(), "--deposits out.csv OLDFMT", 4);
    if (c.line == nullptr) {
      ASSERT_EQ(0, r.status) << r.err;
      EXPECT_EQ(0u, r.out.find("OLDFMT: 2 RUNS REPLAYED, EQUAL TO THE RECORD\n")) << r.out;
      EXPECT_TRUE(dir.Exists("out.csv"));
    } else {
      EXPECT_EQ(2, r.status);
      EXPECT_EQ(std::string(c.line) + "\n", LastLine(r.err));
      EXPECT_EQ("", r.out);
      EXPECT_FALSE(dir.Exists("out.csv"));
      EXPECT_TRUE(before == Classic(dir.path()));
    }
    EXPECT_TRUE(record == dir.Read("OLDFMT.db"));
    EXPECT_EQ("1\n", Sql(dir.path(), "OLDFMT.db", "PRAGMA user_version").out);
  }
}

}  // namespace
