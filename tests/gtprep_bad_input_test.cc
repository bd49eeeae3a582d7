// gtprep as a program, fed bad input: every refusal is one line naming the
// file or value first, exit status 1, and the folder exactly as it was (the
// old parameter file and report byte for byte, nothing added or removed).
// Inputs that gtprep accepts (negative and huge grades: it checks no range of
// a grade) give the outcome worked out by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kOldParameters = "old parameters\r\n";
constexpr const char* kOldReport = "old report\r\n";
// Model 5: tonnage, copper and gold.
constexpr const char* kDef = "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,2,4\r\n";
constexpr const char* kRecord = "D,1000,0.5,0.1\r\n";

std::string Shipped(const char* relative) {
  std::ifstream in(support::SourcePath(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped normal table, one "p,z" line per row.
std::vector<std::string> TableLines() {
  std::vector<std::string> lines;
  std::istringstream in(Shipped("examples/TNTABLE.DAT"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Table(std::vector<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Repeat(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string Gtprep() { return support::ShellQuote(support::ProgramPath("gtprep")); }

// A folder holding the three inputs (each may be missing) and
// the old outputs.
struct Inputs {
  bool table_missing = false;
  std::string def = kDef;
  bool def_missing = false;
  std::string data = kRecord;
  bool data_missing = false;
};

void Fill(const support::TempDir& dir, const Inputs& in, const std::string& table) {
  if (!in.table_missing) dir.Write("TNTABLE.DAT", table);
  if (!in.def_missing) dir.Write("5.DEF", in.def);
  if (!in.data_missing) dir.Write("GT.DAT", in.data);
  dir.Write("MOD.PAR", kOldParameters);
  dir.Write("REP.PRT", kOldReport);
}

// Runs "gtprep 5 REP.PRT" (with `prefix` before it, e.g. a limit) and checks
// the refusal: status 1, the screen (the start line when `started`, then
// `shown`, then the line), standard error `err`, and the folder unchanged.
void ExpectRefused(const support::TempDir& dir, const std::string& line, bool started,
                   const std::string& prefix = "", const std::string& shown = "",
                   const std::string& err = "") {
  const std::map<std::string, std::string> before = support::FilesIn(dir.path());
  const support::RunResult run = support::RunInDir(dir.path(), prefix + Gtprep() + " 5 REP.PRT");
  EXPECT_EQ(1, run.status) << run.out << run.err;
  if (started) {
    static const std::regex kStart("STARTED AT [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\n");
    const std::size_t first = run.out.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(run.out.substr(0, first), kStart)) << run.out;
    EXPECT_EQ(shown + line + "\n", run.out.substr(first));
  } else {
    EXPECT_EQ(line + "\n", run.out);
  }
  EXPECT_EQ(err, run.err);
  EXPECT_EQ(before, support::FilesIn(dir.path()));
}

struct Row {
  const char* name;
  std::string table;  // contents of TNTABLE.DAT
  bool table_missing;
  const char* line;
};

class GtprepNormalTable : public ::testing::TestWithParam<Row> {};

TEST_P(GtprepNormalTable, RefusedBeforeAnythingElse) {
  const Row& row = GetParam();
  support::TempDir dir;
  Inputs in;
  in.table_missing = row.table_missing;
  Fill(dir, in, row.table);
  ExpectRefused(dir, row.line, false);
}

std::vector<Row> NormalTableRows() {
  const std::vector<std::string> rows = TableLines();
  auto changed = [&rows](int row, const std::string& line) {  // row counts from 1
    std::vector<std::string> copy = rows;
    copy[row - 1] = line;
    return Table(copy);
  };
  std::vector<std::string> more = rows;
  more.push_back("0.999000,3.1000");
  std::vector<std::string> odd = rows;
  odd.push_back("0.999000");
  // Rows 50 and 51 of the shipped table are 0.476078,-0.0600 and 0.500000,0.0000.
  return {
      {"Missing", "", true, "TNTABLE.DAT: FILE NOT FOUND"},
      {"Empty", "", false, "TNTABLE.DAT: FILE IS EMPTY"},
      {"ThreeRows", Table({rows[0], rows[1], rows[2]}), false, "TNTABLE.DAT: 3 ROWS, 101 NEEDED"},
      {"HundredAndTwoRows", Table(more), false, "TNTABLE.DAT: 102 ROWS, 101 NEEDED"},
      {"OddCount", Table(odd), false, "TNTABLE.DAT: ODD NUMBER OF VALUES (203), PAIRS NEEDED"},
      {"ProbabilitiesNotAscending", changed(51, "0.476078,0.0000"), false,
       "TNTABLE.DAT: PROBABILITIES DO NOT ASCEND AT ROW 51"},
      {"NormalValuesNotAscending", changed(51, "0.500000,-0.0600"), false,
       "TNTABLE.DAT: NORMAL VALUES DO NOT ASCEND AT ROW 51"},
      {"NotANumber", changed(51, "0.500000,ZERO"), false,
       "TNTABLE.DAT: LINE 51, FIELD 2 IS NOT A NUMBER: \"ZERO\""},
  };
}

INSTANTIATE_TEST_SUITE_P(Gtprep, GtprepNormalTable, ::testing::ValuesIn(NormalTableRows()),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

struct FileRow {
  const char* name;
  std::string text;  // contents of the file under test
  bool missing;
  const char* line;
  const char* err = "";  // standard error
};

class GtprepDefinition : public ::testing::TestWithParam<FileRow> {};

TEST_P(GtprepDefinition, Refused) {
  const FileRow& row = GetParam();
  support::TempDir dir;
  Inputs in;
  in.def = row.text;
  in.def_missing = row.missing;
  Fill(dir, in, Shipped("examples/TNTABLE.DAT"));
  ExpectRefused(dir, row.line, true);
}

INSTANTIATE_TEST_SUITE_P(
    Gtprep, GtprepDefinition,
    ::testing::Values(
        FileRow{"Missing", "", true, "5.DEF: FILE NOT FOUND"},
        FileRow{"EndsEarly", "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,2\r\n", false, "5.DEF: ENDS EARLY"},
        FileRow{"EndsInTheTitle", "GT.DAT\r\nMOD.PAR\r\n", false, "5.DEF: ENDS EARLY"},
        FileRow{"MinusOneMetals", "GT.DAT\r\nMOD.PAR\r\nT\r\n-1\r\n19\r\n", false,
                "5.DEF: NUMBER OF METALS -1 IS OUTSIDE 0 TO 9"},
        FileRow{"TenMetals", "GT.DAT\r\nMOD.PAR\r\nT\r\n10\r\n19,2,3,4,5,6,7,8,9,10,12\r\n", false,
                "5.DEF: NUMBER OF METALS 10 IS OUTSIDE 0 TO 9"},
        FileRow{"MetalCodeZero", "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,0,4\r\n", false,
                "5.DEF: COMMODITY CODE 0 IS OUTSIDE 1 TO 46"},
        FileRow{"MetalCode47", "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,2,47\r\n", false,
                "5.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"},
        // The title ends at the comma: "MO" stands where NMET is read.
        FileRow{"TitleCommaThenText", "GT.DAT\r\nMOD.PAR\r\nPORPHYRY CU, MO\r\n2\r\n19,2,4\r\n",
                false, "5.DEF: LINE 3, FIELD 2 IS NOT A NUMBER: \"MO\""},
        // " 3 DEPOSITS": NMET is 3 (the field ends at the blank), then the
        // first code is "DEPOSITS".
        FileRow{"TitleCommaThenNumber", "GT.DAT\r\nMOD.PAR\r\nZINC, 3 DEPOSITS\r\n2\r\n19,2,4\r\n",
                false, "5.DEF: LINE 3, FIELD 3 IS NOT A NUMBER: \"DEPOSITS\""},
        FileRow{"MetalsNotANumber", "GT.DAT\r\nMOD.PAR\r\nT\r\n3X\r\n19,2,4,8\r\n", false,
                "5.DEF: LINE 4, FIELD 1 IS NOT A NUMBER: \"3X\""}),
    [](const ::testing::TestParamInfo<FileRow>& row) { return row.param.name; });

class GtprepDataFile : public ::testing::TestWithParam<FileRow> {};

TEST_P(GtprepDataFile, RefusedWithTheOldFilesKept) {
  const FileRow& row = GetParam();
  support::TempDir dir;
  Inputs in;
  in.data = row.text;
  in.data_missing = row.missing;
  // Five metals for the masks row, whose records carry five grades.
  if (std::string(row.name) == "TwentyMasks") {
    in.def = "GT.DAT\r\nMOD.PAR\r\nT\r\n5\r\n19,2,4,8,7,9\r\n";
  }
  Fill(dir, in, Shipped("examples/TNTABLE.DAT"));
  ExpectRefused(dir, row.line, true, "", "", row.err);
}

// Grade patterns m = 0 to 20 over five grades: the record with m = 0 has no
// grade and is skipped; the others have the 20 distinct masks 1 + 2m.
std::string TwentyOneRecordsTwentyMasks() {
  std::string text;
  for (int m = 0; m <= 20; ++m) {
    text += "D,1000";
    for (int g = 0; g < 5; ++g) text += (m >> g & 1) ? ",0.5" : ",0";
    text += "\r\n";
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Gtprep, GtprepDataFile,
    ::testing::Values(
        FileRow{"Missing", "", true, "GT.DAT: FILE NOT FOUND"},
        FileRow{"Empty", "", false, "GT.DAT: NO DEPOSIT KEPT"},
        FileRow{"FiveHundredAndOneKept", Repeat(501, kRecord), false,
                "GT.DAT: MORE THAN 500 DEPOSITS KEPT"},
        FileRow{"TwentyMasks", TwentyOneRecordsTwentyMasks(), false, "GT.DAT: MORE THAN 19 SUITES"},
        FileRow{"EveryTonnageBelowOne", "A,0.5,0.5,0.1\r\nB,0.99,1,2\r\nC,0,3,4\r\n", false,
                "GT.DAT: NO DEPOSIT KEPT"},
        FileRow{"RecordCutShort", "A,1000,0.5,0.1\r\nB,2000,0.4", false, "GT.DAT: ENDS EARLY"},
        FileRow{"BeyondTheFourByteRange", "A,1000,0.5,1E39\r\n", false,
                "GT.DAT: VALUE 1E39 IS TOO LARGE"},
        FileRow{"TonnageNotANumber", "A,1000,0.5,0.1\r\nB,17O0000,0.4,0.2\r\n", false,
                "GT.DAT: LINE 2, FIELD 2 IS NOT A NUMBER: \"17O0000\""},
        FileRow{"GradeNotANumber", "NAME,TONNAGE,CU,AU\r\nA,1000,0.5,N/A\r\n", false,
                "GT.DAT: LINE 2, FIELD 4 IS NOT A NUMBER: \"N/A\"",
                "GT.DAT: LINE 1 READ AS A HEADER\n"},
        // A damaged first deposit is refused, not taken for a header.
        FileRow{"FirstTonnageNotANumber", "A,1O00000,0.5,0.1\r\nB,2000,0.4,0.2\r\n", false,
                "GT.DAT: LINE 1, FIELD 2 IS NOT A NUMBER: \"1O00000\""},
        // 2E19 is a 4-byte real, but its square, a mean product, is not.
        FileRow{"MeanProductBeyondTheRange", "A,1000,0.5,2E19\r\n", false,
                "GT.DAT: VALUE 2E+19 IS TOO LARGE"}),
    [](const ::testing::TestParamInfo<FileRow>& row) { return row.param.name; });

// The lines of a CR LF file.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; (next = text.find("\r\n", at)) != std::string::npos;
       at = next + 2) {
    lines.push_back(text.substr(at, next - at));
  }
  return lines;
}

std::string Field(const std::string& line, int v) { return line.substr(17 * v, 17); }

TEST(GtprepDataValues, NegativeGradesAreAbsent) {
  support::TempDir dir;
  Inputs in;
  // Masks: A 1 + 2 = 3 (gold absent), B 1 + 4 = 5 (copper absent), C 7; D has
  // no grade and is skipped. Suites by descending mask: C, B, A.
  in.data = "A,1000,0.5,-1\r\nB,2000,-0.3,0.2\r\nC,3000,0.4,0.1\r\nD,4000,-1,-2\r\n";
  Fill(dir, in, Shipped("examples/TNTABLE.DAT"));
  const support::RunResult run = support::RunInDir(dir.path(), Gtprep() + " 5 REP.PRT");
  ASSERT_EQ(0, run.status) << run.out;
  const std::vector<std::string> par = Lines(dir.Read("MOD.PAR"));
  ASSERT_EQ(1u + 3u * 30u, par.size());
  EXPECT_EQ(" 3             3 ", par[0]);
  const std::string zero = "          0.00000";
  const std::string one = "          1.00000";
  for (int s = 0; s < 3; ++s) {
    const std::size_t at = 1 + 30 * s;
    EXPECT_EQ("          0.33333", par[at + 29]) << "suite " << s + 1;
    EXPECT_EQ(one + zero + zero, par[at + 26]) << "suite " << s + 1;
  }
  for (int p = 0; p < 26; ++p) {
    EXPECT_NE(zero, Field(par[1 + p], 1));   // suite 1: copper present
    EXPECT_NE(zero, Field(par[1 + p], 2));   // and gold
    EXPECT_EQ(zero, Field(par[31 + p], 1));  // suite 2: copper absent
    EXPECT_NE(zero, Field(par[31 + p], 2));
    EXPECT_NE(zero, Field(par[61 + p], 1));
    EXPECT_EQ(zero, Field(par[61 + p], 2));  // suite 3: gold absent
  }
  EXPECT_EQ(zero + one + zero, par[31 + 27]);  // suite 2's copper row
  EXPECT_EQ(zero + zero + one, par[61 + 28]);  // suite 3's gold row
  EXPECT_NE(std::string::npos, run.out.find("SUITE  3  OUT OF  3 \n")) << run.out;
}

TEST(GtprepDataValues, HugeGradesAreCappedInTheTable) {
  support::TempDir dir;
  Inputs in;
  in.def = "GT.DAT\r\nMOD.PAR\r\nT\r\n1\r\n19,2\r\n";
  // A grade of 1E6: every point of its table lies near 1E6 (the search runs
  // between 5E5 and 1.5E6), so every point is capped.
  in.data = "A,1000,1E6\r\n";
  Fill(dir, in, Shipped("examples/TNTABLE.DAT"));
  const support::RunResult run = support::RunInDir(dir.path(), Gtprep() + " 5 REP.PRT");
  ASSERT_EQ(0, run.status) << run.out;
  const std::vector<std::string> par = Lines(dir.Read("MOD.PAR"));
  ASSERT_EQ(1u + 29u, par.size());
  for (int p = 0; p < 26; ++p) EXPECT_EQ("         99.99900", Field(par[1 + p], 1)) << p + 1;
}

// A limit on the size of files the program writes: its writes beyond it fail
// with EFBIG (gtprep ignores SIGXFSZ). Limits are in blocks of 1024 bytes.
std::string FileSizeLimit(int blocks) {
  return "bash -c 'ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"' ";
}

bool CanLimitFileSize() {
  support::TempDir dir;
  const support::RunResult run =
      support::RunInDir(dir.path(), FileSizeLimit(1) + "sh -c 'head -c 2048 /dev/zero >f'");
  return run.status != 0 && dir.Read("f").size() == 1024u;
}

// One suite of tonnage and copper: 30 lines, 19 + 26 * 36 + 2 * 36 + 19 =
// 1046 bytes; the report holds them and the title.
constexpr const char* kOneSuite = "SUITE  1  OUT OF  1 \n";

Inputs OneSuiteModel(const std::string& title) {
  Inputs in;
  in.def = "GT.DAT\r\nMOD.PAR\r\n" + title + "\r\n1\r\n19,2\r\n";
  in.data = "A,1000,0.5\r\nB,3000,0.7\r\n";
  return in;
}

TEST(GtprepFullDisk, ParameterFileWriteRefusedOldFilesKept) {
  if (!CanLimitFileSize()) GTEST_SKIP() << "bash cannot limit the size of written files here";
  support::TempDir dir;
  Fill(dir, OneSuiteModel("T"), Shipped("examples/TNTABLE.DAT"));
  ExpectRefused(dir, "MOD.PAR: DISK FULL", true, FileSizeLimit(1), kOneSuite);
  // Without the limit the same folder gives the 1046-byte file.
  ASSERT_EQ(0, support::RunInDir(dir.path(), Gtprep() + " 5 REP.PRT").status);
  EXPECT_EQ(1046u, dir.Read("MOD.PAR").size());
}

TEST(GtprepFullDisk, ReportWriteRefusedParameterFileKeptToo) {
  if (!CanLimitFileSize()) GTEST_SKIP() << "bash cannot limit the size of written files here";
  support::TempDir dir;
  // The parameter file fits in 2048 bytes, the report with this title does not.
  Fill(dir, OneSuiteModel(std::string(1100, 'T')), Shipped("examples/TNTABLE.DAT"));
  ExpectRefused(dir, "REP.PRT: DISK FULL", true, FileSizeLimit(2), kOneSuite);
  ASSERT_EQ(0, support::RunInDir(dir.path(), Gtprep() + " 5 REP.PRT").status);
  EXPECT_EQ(1046u, dir.Read("MOD.PAR").size());
  EXPECT_LT(2048u, dir.Read("REP.PRT").size());
}

}  // namespace
