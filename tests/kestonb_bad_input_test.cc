// Bad input fed to the real kestonb through the plain stream: damaged start-up
// and model files, damaged results files at option 4, end of input at every
// prompt and a full disk during the totals update. Each refusal shows its one
// line and changes no file. (Answers no prompt can take are tested in process,
// in assess/app_test.cc.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace {

using support::kDef7;
using support::Mod7;
const std::string& kStart = support::kStartAreaA;
const std::string& kRun = support::kRunModel7;

using support::Count;
using support::RunResult;
using Files = std::map<std::string, std::string>;

constexpr const char* kMenu = "  ENTER CHOICE BY NUMBER: ";
constexpr const char* kKey = "Press any key to continue.";
// Two suites of one variable each with the given proportions; suite 2's
// tonnages are ten times suite 1's.
std::string TwoSuites(const std::string& p1, const std::string& p2) {
  std::string text = "2 1\r\n";
  for (int s = 1; s <= 2; ++s) {
    for (int l = 1; l <= 26; ++l) text += std::to_string(l * (s == 1 ? 100 : 1000)) + "\r\n";
    text += "1\r\n" + std::string(s == 1 ? p1 : p2) + "\r\n";
  }
  return text;
}

bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

class KestonbBadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestonb_ = support::ShellQuote(support::ProgramPath("kestonb"));
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    dir_.Write("7.DEF", kDef7);
    dir_.Write("MOD7.PAR", Mod7());
  }

  // Runs kestonb in the folder with `session` as its standard input file. Its
  // output goes through a pipe, so that a file-size limit never meets it.
  RunResult Session(const std::string& session, const std::string& args = "") {
    dir_.Write("session.txt", session);
    RunResult r = support::RunInDir(
        dir_.path(), "{ " + kestonb_ + " " + args + " <session.txt; echo $? >status.txt; } | cat");
    r.status = std::stoi(dir_.Read("status.txt"));
    std::filesystem::remove(dir_.File("status.txt"));
    return r;
  }

  // The files of the folder but the session file.
  Files Folder() const {
    Files files = support::ClassicFilesIn(dir_.path());
    files.erase("session.txt");
    return files;
  }

  void SetFile(const std::string& name, const std::string& bytes) {
    std::filesystem::remove(dir_.File(name));
    if (bytes != "-") dir_.Write(name, bytes);
  }

  support::TempDir dir_;
  std::string kestonb_;
};

TEST_F(KestonbBadInputTest, NormalTableRefusedAtStartUp) {
  const std::string good = dir_.Read("TNTABLE.DAT");
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < good.size();) {
    const std::size_t end = std::min(good.find('\n', at), good.size() - 1);
    rows.push_back(good.substr(at, end - at + 1));
    at = end + 1;
  }
  ASSERT_EQ(101u, rows.size());
  auto join = [](const std::vector<std::string>& r) {
    std::string text;
    for (const std::string& row : r) text += row;
    return text;
  };
  std::vector<std::string> p_back = rows, z_flat = rows, not_number = rows;
  std::swap(p_back[49], p_back[50]);  // row 51's probability below row 50's
  // Row 60 with row 59's normal value.
  z_flat[59] =
      rows[59].substr(0, rows[59].find(',')) + "," + rows[58].substr(rows[58].find(',') + 1);
  not_number[6] = "0.0x5,-2.64\r\n";
  struct Case {
    std::string contents;  // "-": no file
    std::string line;
  };
  const Case cases[] = {
      {"-", "TNTABLE.DAT: FILE NOT FOUND"},
      {"", "TNTABLE.DAT: FILE IS EMPTY"},
      {rows[0] + rows[1] + rows[2], "TNTABLE.DAT: 3 ROWS, 101 NEEDED"},
      {good + "0.999,3.06\r\n", "TNTABLE.DAT: 102 ROWS, 101 NEEDED"},
      {good + "0.999\r\n", "TNTABLE.DAT: ODD NUMBER OF VALUES (203), PAIRS NEEDED"},
      {join(p_back), "TNTABLE.DAT: PROBABILITIES DO NOT ASCEND AT ROW 51"},
      {join(z_flat), "TNTABLE.DAT: NORMAL VALUES DO NOT ASCEND AT ROW 60"},
      {join(not_number), "TNTABLE.DAT: LINE 7, FIELD 1 IS NOT A NUMBER: \"0.0x5\""},
  };
  dir_.Write("A.SCR", "old scratch");
  for (const Case& c : cases) {
    SetFile("TNTABLE.DAT", c.contents);
    const Files before = Folder();
    const RunResult r = Session("1\nA\n10\nR\nF\n8\n");
    EXPECT_EQ(1, r.status) << c.line;
    EXPECT_EQ("", r.out) << c.line;
    EXPECT_EQ(c.line + "\n", r.err);
    EXPECT_EQ(before, Folder()) << c.line;
  }
}

// A refused run: its line, the key wait, the menu again; the files are those
// of the same session without option 2.
class RefusedRunTest : public KestonbBadInputTest {
 protected:
  void ExpectRefused(const std::string& line) {
    SetFile("A.SCR", "old scratch");
    const RunResult baseline = Session(kStart);  // ends at the menu
    ASSERT_EQ(1, baseline.status);
    const Files expected = Folder();
    SetFile("A.SCR", "old scratch");
    const RunResult r = Session(kStart + kRun + "\n");
    EXPECT_EQ(1, r.status) << line;
    EXPECT_EQ("END OF INPUT\n", r.err) << line;
    EXPECT_TRUE(Has(r.out, "\n" + line + "\n" + std::string(kKey) + "\n")) << line << r.out;
    EXPECT_EQ(3, Count(r.out, kMenu)) << line;
    EXPECT_FALSE(Has(r.out, "PROCESSING")) << line;
    EXPECT_EQ(expected, Folder()) << line;
  }
};

TEST_F(RefusedRunTest, ModelDefinitionFile) {
  struct Case {
    std::string def;
    std::string line;
  };
  const Case cases[] = {
      {"-", "7.DEF: FILE NOT FOUND"},
      {"MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1\r\n19\r\n", "7.DEF: ENDS EARLY"},
      {"MOD7.GT\r\nMOD7.PAR\r\n", "7.DEF: ENDS EARLY"},
      {"MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n-1\r\n19\r\n",
       "7.DEF: NUMBER OF METALS -1 IS OUTSIDE 0 TO 9"},
      {"MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n10\r\n19,2,3,4,5,6,7,8,9,10,11\r\n",
       "7.DEF: NUMBER OF METALS 10 IS OUTSIDE 0 TO 9"},
      {"MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1\r\n19,0\r\n",
       "7.DEF: COMMODITY CODE 0 IS OUTSIDE 1 TO 46"},
      {"MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1\r\n19,47\r\n",
       "7.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"},
      // The title ends at the comma: "AU" stands where NMET is read.
      {"MOD7.GT\r\nMOD7.PAR\r\nCU, AU MODEL\r\n1\r\n19,2\r\n",
       "7.DEF: LINE 3, FIELD 2 IS NOT A NUMBER: \"AU\""},
      {"MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1X\r\n19,2\r\n",
       "7.DEF: LINE 4, FIELD 1 IS NOT A NUMBER: \"1X\""},
  };
  for (const Case& c : cases) {
    SetFile("7.DEF", c.def);
    ExpectRefused(c.line);
  }
}

TEST_F(RefusedRunTest, ModelParameterFile) {
  struct Case {
    std::string par;
    std::string line;
  };
  std::string large = Mod7();
  large.replace(large.find("\r\n2000 "), 7, "\r\n1E15 ");
  std::string beyond_float = Mod7("1 2", "1 1E39\r\n0 1");
  std::string negative = Mod7();
  negative.replace(negative.find("\r\n2000 "), 7, "\r\n-2555.18 ");
  std::string typo = Mod7();
  typo.replace(typo.find("\r\n2000 "), 7, "\r\n2X00 ");
  const Case cases[] = {
      {"-", "DATA FILE IS MISSING FOR MODEL  7 "},
      {"", "MOD7.PAR: ENDS EARLY"},
      {Mod7().substr(0, Mod7().size() / 2), "MOD7.PAR: ENDS EARLY"},
      {Mod7("0 2"), "MOD7.PAR: NUMBER OF SUITES 0 IS OUTSIDE 1 TO 19"},
      {Mod7("20 2"), "MOD7.PAR: NUMBER OF SUITES 20 IS OUTSIDE 1 TO 19"},
      {Mod7("3000000000 2"), "MOD7.PAR: NUMBER OF SUITES 3000000000 IS OUTSIDE 1 TO 19"},
      {Mod7("1 0"), "MOD7.PAR: NVAR 0 IS NOT NUMBER OF METALS + 1"},
      {Mod7("1 11"), "MOD7.PAR: NVAR 11 IS NOT NUMBER OF METALS + 1"},
      {large, "MOD7.PAR: VALUE 1E+15 IS TOO LARGE"},
      {beyond_float, "MOD7.PAR: VALUE 1E39 IS TOO LARGE"},
      {Mod7("1 2", "1 0\r\n0 1", "-1E15"), "MOD7.PAR: VALUE -1E+15 IS TOO LARGE"},
      // Values gtprep never writes.
      {negative, "MOD7.PAR: SUITE 1, VARIABLE 1: NEGATIVE VALUE -2555.18"},
      {Mod7("1 2", "1 0\r\n0 1", "1.5"), "MOD7.PAR: SUITE 1: PROPORTION 1.5 IS OUTSIDE 0 TO 1"},
      // Fields that are not wholly numbers, counted within their line.
      {Mod7("1 2X"), "MOD7.PAR: LINE 1, FIELD 2 IS NOT A NUMBER: \"2X\""},
      {typo, "MOD7.PAR: LINE 3, FIELD 1 IS NOT A NUMBER: \"2X00\""},
      {Mod7("1 2", "NaN 0\r\n0 1"), "MOD7.PAR: LINE 28, FIELD 1 IS NOT A NUMBER: \"NaN\""},
      {Mod7("1 2", "1 0\r\n0 1", "1.O"), "MOD7.PAR: LINE 30, FIELD 1 IS NOT A NUMBER: \"1.O\""},
  };
  for (const Case& c : cases) {
    SetFile("MOD7.PAR", c.par);
    ExpectRefused(c.line);
  }
}

TEST_F(KestonbBadInputTest, ParameterFieldsThatAreReadAnyway) {
  // The run's scratch file, printout and output for a parameter file.
  struct Outcome {
    std::string scratch, printout, out;
  };
  auto run = [&](const std::string& par) {
    SetFile("MOD7.PAR", par);
    // The scratch file is copied before the end removes it.
    const RunResult r = Session(kStart + kRun + "7\ncp A.SCR scratch.copy\nk\n\n");
    EXPECT_EQ(1, r.status);  // at the menu after the run
    EXPECT_EQ("MODEL 7 WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN A.db\nEND OF INPUT\n", r.err);
    return Outcome{dir_.Read("scratch.copy"), dir_.Read("A.7"), r.out};
  };
  // An empty field reads as 0, like the 0 written in its place.
  const Outcome empty = run(Mod7("1 2", ",0\r\n0 1"));
  const Outcome zero = run(Mod7("1 2", "0 0\r\n0 1"));
  const Outcome identity = run(Mod7());
  EXPECT_EQ(184u * 11, empty.scratch.size());
  EXPECT_EQ(zero.scratch, empty.scratch);
  EXPECT_EQ(zero.printout, empty.printout);
  EXPECT_NE(identity.scratch, empty.scratch);  // the field does matter

  // Proportions adding up to 0.3: a deviate above 0.3 finds no suite, gets a
  // "SUITE TROUBLE " line and the last suite, which is just what suite 2
  // gets for any deviate above 0.1 when the proportions are 0.1 and 0.9.
  SetFile("7.DEF", "MOD7.GT\r\nMOD7.PAR\r\nTWO SUITES\r\n0\r\n19\r\n");
  const Outcome short_sum = run(TwoSuites("0.1", "0.2"));
  const Outcome full_sum = run(TwoSuites("0.1", "0.9"));
  EXPECT_EQ(184u * 11, short_sum.scratch.size());
  EXPECT_EQ(full_sum.scratch, short_sum.scratch);
  EXPECT_FALSE(Has(full_sum.out, "SUITE TROUBLE"));
  EXPECT_GE(Count(short_sum.out, "\nSUITE TROUBLE  ."), 1);
  // Each line: the deviate, the float sum 0.1 + 0.2 and 0, in plain form.
  EXPECT_EQ(Count(short_sum.out, "SUITE TROUBLE "), Count(short_sum.out, " .3  0 \n"));
  EXPECT_TRUE(Has(short_sum.out, "PROCESSING TONNES\n"));
}

// Option 4 meets damaged results files: the refusal screen's line, the totals
// file as it was, and the same run can then be added.
TEST_F(KestonbBadInputTest, ResultsFilesAtOptionFour) {
  // The files of a clean addition of the run.
  Session(kStart + kRun + "4\n");
  const std::string clean_totals = dir_.Read("A.TOT");
  const std::string clean_printout = dir_.Read("A.PRT");
  ASSERT_EQ(184u * 11, clean_totals.size());
  ASSERT_NE("", clean_printout);

  struct Case {
    std::string damage, restore, line;
  };
  const Case cases[] = {
      {"mv A.SCR saved", "mv saved A.SCR", "A.SCR: FILE NOT FOUND - TOTALS NOT CHANGED"},
      {"cp A.SCR saved; head -c 2023 saved >A.SCR", "cp saved A.SCR",
       "A.SCR: TOO SHORT FOR 10 ITERATIONS - TOTALS NOT CHANGED"},
      {"mv A.TOT saved", "mv saved A.TOT", "A.TOT: FILE NOT FOUND - TOTALS NOT CHANGED"},
      {"cp A.TOT saved; head -c 1840 saved >A.TOT", "cp saved A.TOT",
       "A.TOT: TOO SHORT FOR 10 ITERATIONS - TOTALS NOT CHANGED"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.File("A.PRT"));
    const RunResult r =
        Session(kStart + kRun +                                                              //
                "7\ncp A.TOT tot.before; " + c.damage + "\nk\n\n" +                          //
                "4\n\n" +                                                                    //
                "7\nls -a >files.refused; cp A.TOT tot.refused; " + c.restore + "\nk\n\n" +  //
                "4\n");
    EXPECT_EQ(1, r.status) << c.line;
    EXPECT_TRUE(Has(r.out, "\n" + c.line + "\n" + kKey + "\n")) << c.line << r.out;
    // Nothing was created or changed by the refused step.
    // (Each case starts area A again, so the earlier cases' files are kept
    // as numbered backups: names are matched whole.)
    const std::string listed = "\n" + dir_.Read("files.refused");
    EXPECT_FALSE(Has(listed, "\nA.PRT\n")) << c.line;
    EXPECT_FALSE(Has(listed, "\n.A.")) << c.line;  // no temporary file left
    if (c.line.rfind("A.TOT: FILE", 0) == 0) {
      EXPECT_FALSE(Has(listed, "\nA.TOT\n")) << c.line;
    } else {
      EXPECT_EQ(dir_.Read("tot.before").substr(0, dir_.Read("tot.refused").size()),
                dir_.Read("tot.refused"))
          << c.line;
      EXPECT_EQ(c.line.rfind("A.TOT", 0) == 0 ? 1840u : 184u * 11, dir_.Read("tot.refused").size())
          << c.line;
    }
    // The same run, added after the repair, gives the clean addition's files.
    EXPECT_TRUE(clean_totals == dir_.Read("A.TOT")) << c.line;  // binary: no dump
    EXPECT_EQ(clean_printout, dir_.Read("A.PRT")) << c.line;
  }

  // Longer files: one record and a part of one more beyond the area's records
  // in both. The addition works and the totals keep their surplus bytes.
  std::string surplus(184 + 100, '\0');
  for (std::size_t i = 0; i < surplus.size(); ++i) surplus[i] = static_cast<char>(i * 7 + 1);
  dir_.Write("surplus", surplus);
  std::filesystem::remove(dir_.File("A.PRT"));
  const RunResult r =
      Session(kStart + kRun + "7\ncat surplus >>A.SCR; cat surplus >>A.TOT\nk\n\n4\n");
  EXPECT_EQ(1, r.status);
  EXPECT_FALSE(Has(r.out, kKey)) << r.out;
  EXPECT_TRUE(clean_totals + surplus == dir_.Read("A.TOT"));
  EXPECT_EQ(clean_printout, dir_.Read("A.PRT"));
}

// Answers no prompt can take: "Redo from start" (after "Overflow" for a
// number beyond its range) and the same prompt again; the iteration count is
// clamped instead.
TEST_F(KestonbBadInputTest, ShortNamesRefusedAndAskedAgain) {
  std::filesystem::create_directory(dir_.File("D"));
  std::filesystem::create_directory(dir_.File("E.TOT"));
  const Files before = Folder();
  const RunResult r = Session("1\n..\na/b\n   \nABCDEFGHI\nD\nE\nAREA\n10\nR\nF\n8\n");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(7, Count(r.out, "PLEASE ENTER A SHORT NAME FOR THE AREA: ? "));
  EXPECT_EQ(6, Count(r.out, "? \nINVALID SHORT NAME - USE 1 TO 8 LETTERS, DIGITS, _ OR -\n"));
  Files after = Folder();
  EXPECT_EQ(std::string(184 * 11, '\0'), after["AREA.TOT"]);
  after.erase("AREA.TOT");
  after.erase("AREA");
  EXPECT_EQ(before, after);  // nothing named from a refused name
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("D")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("E.TOT")));
}

// End of input wherever an answer or a key is expected: status 1, "END OF
// INPUT", and no file changed or deleted from then on but the scratch file of
// the area started in the session (one of an earlier session stays).
TEST_F(KestonbBadInputTest, EndOfInputAtEveryPrompt) {
  const std::string old_scratch = "old scratch";
  const std::string zeros(184 * 11, '\0');
  // What each session leaves beside TNTABLE.DAT, 7.DEF and MOD7.PAR:
  // "old" the old scratch file only (no area was started: an unfinished
  // start puts no file in place); "area" A.TOT and the area main file A;
  // "run" the run's scratch file and printout too.
  struct Case {
    std::string session;
    std::string left;
  };
  const Case cases[] = {
      {"", "old"},                                     // the menu
      {"2\n", "old"},                                  // refusal screen, no area
      {"1\n", "old"},                                  // short name
      {"1\nA\n", "old"},                               // iterations
      {"1\nA\n10\n", "old"},                           // requester
      {"1\nA\n10\nR\n", "old"},                        // full area name
      {kStart, "area"},                                // the menu again
      {kStart + "2\n", "area"},                        // model number
      {kStart + "2\n7\n", "area"},                     // number of quantiles
      {kStart + "2\n7\n3\n", "area"},                  // the quantiles
      {kStart + "2\n7\n3\n1,2,3\n", "area"},           // probability of zero deposits
      {kStart + "2\n7\n3\n1,2,3\n\n", "area"},         // seed
      {kStart + "2\n8\n3\n1,2,3\n\n12345\n", "area"},  // key after a refused run
      {kStart + "4\n", "area"},                        // key after option 4's refusal
      {kStart + "3\n", "area"},                        // printer key, option 3
      {kStart + "5\n", "area"},                        // printer key, option 5
      {kStart + "6\n", "area"},                        // printer key, option 6
      {kStart + "7\n", "area"},                        // command
      {kStart + "7\ntrue\n", "area"},                  // key after the command
      {kStart + kRun, "run"},                          // the menu after a run
      {kStart + kRun + "2\n7\n3\n", "run"},            // a later run's quantiles
      {kStart + kRun + "3\n", "run"},                  // printer key after a run
  };
  for (const Case& c : cases) {
    // Area A goes whole, its record too (else the next start keeps it as a backup).
    for (const char* name : {"A", "A.TOT", "A.7", "A.PRT", "A.db", "A.db-wal", "A.db-shm"})
      std::filesystem::remove(dir_.File(name));
    dir_.Write("A.SCR", old_scratch);
    const RunResult r = Session(c.session);
    const std::string what = "after \"" + c.session + "\"";
    EXPECT_EQ(1, r.status) << what;
    // A completed run not added is named before the end's own line.
    EXPECT_EQ(
        std::string(c.left == "run" ? "MODEL 7 WAS NOT ADDED TO THE TOTALS - IT IS KEPT IN A.db\n"
                                    : "") +
            "END OF INPUT\n",
        r.err)
        << what;
    Files files = Folder();
    EXPECT_EQ(dir_.Read("TNTABLE.DAT"), files["TNTABLE.DAT"]);
    EXPECT_EQ(kDef7, files["7.DEF"]) << what;
    EXPECT_EQ(Mod7(), files["MOD7.PAR"]) << what;
    for (const char* name : {"TNTABLE.DAT", "7.DEF", "MOD7.PAR"}) files.erase(name);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    // The scratch file of an area started in the session goes with it.
    if (c.left == "run") {
      EXPECT_EQ((std::vector<std::string>{"A", "A.7", "A.TOT"}), names) << what;
    } else if (c.left == "area") {
      EXPECT_EQ((std::vector<std::string>{"A", "A.TOT"}), names) << what;
    } else {
      EXPECT_EQ(old_scratch, files["A.SCR"]) << what;
      EXPECT_EQ(std::vector<std::string>{"A.SCR"}, names) << what;
    }
    if (c.left != "old") {
      EXPECT_EQ(zeros, files["A.TOT"]) << what;
    }
  }
}

// A full disk while the new totals file is written, made by a file-size limit
// that an option-7 command sets on kestonb itself (root ignores permission
// bits, so a read-only folder would not do): the write fails with EFBIG, the
// addition is refused, the old totals stay, and once the limit is lifted the
// same run is added as if nothing had happened.
TEST_F(KestonbBadInputTest, FullDiskDuringTheTotalsUpdate) {
  const RunResult probe =
      support::RunInDir(dir_.path(), "sh -c 'prlimit --pid $$ --fsize=100000: && echo PROBE-OK'");
  if (!Has(probe.out, "PROBE-OK")) {
    GTEST_SKIP() << "prlimit cannot set a file-size limit on a running process here: " << probe.err;
  }
  Session(kStart + kRun + "4\n");
  const std::string clean_totals = dir_.Read("A.TOT");
  const std::string clean_printout = dir_.Read("A.PRT");
  std::filesystem::remove(dir_.File("A.PRT"));

  const RunResult r = Session(
      kStart + kRun +
      "7\ncp A.TOT tot.before; prlimit --pid $PPID --fsize=1000: && echo LIMIT-SET\nk\n\n" +
      "4\n\n" +
      "7\nprlimit --pid $PPID --fsize=unlimited: && echo LIMIT-LIFTED; ls -a >files.refused; "
      "cmp -s A.TOT tot.before && echo TOTALS-UNCHANGED\nk\n\n" +
      "4\n8\n");
  ASSERT_TRUE(Has(r.out, "\nLIMIT-SET\n")) << r.out << r.err;
  EXPECT_EQ(0, r.status) << r.err;  // not ended by SIGXFSZ
  EXPECT_TRUE(Has(r.out, "\nLIMIT-LIFTED\n")) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "UPDATING TOTALS FILE FOR ASSESSMENT AREA\n"
                  "A.TOT: DISK FULL - TOTALS NOT CHANGED\n" +
                      std::string(kKey) + "\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "\nTOTALS-UNCHANGED\n")) << r.out;
  const std::string listed = dir_.Read("files.refused");
  EXPECT_FALSE(Has(listed, ".A.TOT")) << listed;  // no temporary file left
  EXPECT_FALSE(Has(listed, "A.PRT")) << listed;
  EXPECT_TRUE(clean_totals == dir_.Read("A.TOT"));  // binary: no dump
  EXPECT_EQ(clean_printout, dir_.Read("A.PRT"));
}

}  // namespace
