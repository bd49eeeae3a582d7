/*
 * Runs the whole preparation program in a temporary folder, with a scripted clock and an in-memory
 * console, and checks exit status, screen text and files byte for byte. The shared fixture owns
 * the folder, the console and the error stream. Its Run helper hands them to prep::Run, and the
 * tests then read back what the run left. Successful runs are compared with stored expected files
 * or line by line. Refused runs are checked against a snapshot of the folder taken just before, so
 * the snapshot must come after every input and old output is in place.
 */
#include "prep/gtprep.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <sstream>

#include "tests/support/memory_console.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace prep {
namespace {

// A clock whose readings are given in advance; the last one repeats.
class ScriptedClock : public common::Clock {
 public:
  ScriptedClock(common::Date date, std::deque<long> readings)
      : date_(date), readings_(std::move(readings)) {}
  common::Date Today() const override { return date_; }
  // Each call consumes one reading until a single one is left, so the number and order of the
  // program's clock calls decide which time lands where. The list must hold at least one reading.
  long HundredthsSinceMidnight() const override {
    const long value = readings_.front();
    if (readings_.size() > 1) readings_.pop_front();
    return value;
  }
  std::time_t Now() const override { return 0; }  // gtprep keeps no record times

 private:
  common::Date date_;
  // Mutable because the clock interface reads through const methods, while a reading has to be
  // used up by each call.
  mutable std::deque<long> readings_;
};

// 07:25:21.50 for the start readings, 07:25:22.18 from the end of the work
// on: both show as 07:25:22, 0.68 s apart.
ScriptedClock FixtureClock() {
  // Hundredths of a second since midnight: 7 h 25 min 21.50 s is 26721.5 s, hence 2672150. The
  // expected elapsed text .6796875 is what 4-byte floats give: near 26722 they are 1/512 apart, so
  // 26722.18 becomes 26722.1796875, and taking off 26721.5 leaves 348/512.
  return ScriptedClock({2026, 12, 23}, {2672150, 2672150, 2672150, 2672218});
}

// Names only, without contents. They are sorted because readdir promises no order and the callers
// compare whole lists; digits sort before letters, so 77.DEF comes ahead of GT77.DAT. The folder
// must exist.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest builds a new object for each test, so folder, console and error text start fresh
// there. Within one test they persist, and a test that runs the program several times has to clear
// what it wants to compare.
class GtprepRun : public ::testing::Test {
 protected:
  // Every run needs the normal table. One test replaces it with a short one, and another calls
  // SetUp again after emptying the folder.
  void SetUp() override { dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT"); }

  // Copies the two inputs but not the expected outputs, so that MOD77.PAR and REP77.PRT can only
  // appear in the folder through a run.
  void CopyFixture() {
    for (const char* f : {"77.DEF", "GT77.DAT"}) {
      dir_.CopyIn(support::SourcePath(std::string("prep/testdata/prep77/") + f), f);
    }
  }
  // Reads an expected file by way of a second temporary folder, which keeps it out of the listing
  // of dir_.
  std::string Fixture(const char* name) {
    support::TempDir reader;
    reader.CopyIn(support::SourcePath(std::string("prep/testdata/prep77/") + name), name);
    return reader.Read(name);
  }

  int Run(std::vector<std::string> arguments, const common::Clock& clock) {
    RunSettings settings;
    settings.dir = dir_.path();
    settings.arguments = std::move(arguments);
    settings.errors = &errors_;
    // The qualification is needed: inside the class, the member Run hides the function of the
    // namespace.
    return prep::Run(settings, console_, clock);
  }
  int Run(std::vector<std::string> arguments) {
    // A new clock for each call starts the readings over, so repeated runs in one test print the
    // same times.
    const ScriptedClock clock = FixtureClock();
    return Run(std::move(arguments), clock);
  }

  support::TempDir dir_;
  support::MemoryConsole console_;
  std::ostringstream errors_;
};

TEST_F(GtprepRun, PreparesTheFixtureModelExactly) {
  CopyFixture();
  ASSERT_EQ(0, Run({"77", "rep77.prt"}));
  EXPECT_EQ(Fixture("MOD77.PAR"), dir_.Read("MOD77.PAR"));
  EXPECT_EQ(Fixture("REP77.PRT"), dir_.Read("REP77.PRT"));  // times from the clock
  // Nothing on the screen before the start line in command-line mode.
  EXPECT_EQ(
      "STARTED AT 07:25:22\n"
      "SUITE  1  OUT OF  6 \nSUITE  2  OUT OF  6 \nSUITE  3  OUT OF  6 \n"
      "SUITE  4  OUT OF  6 \nSUITE  5  OUT OF  6 \nSUITE  6  OUT OF  6 \n"
      "FINISHED AT 07:25:22\n"
      "ELAPSED TIME(SECONDS)=  .6796875 \n",
      console_.transcript());
  // The report was asked for as rep77.prt and is listed in upper case. The exact list also shows
  // that no temporary file stays behind.
  EXPECT_EQ(
      (std::vector<std::string>{"77.DEF", "GT77.DAT", "MOD77.PAR", "REP77.PRT", "TNTABLE.DAT"}),
      FilesIn(dir_.path()));
}

TEST_F(GtprepRun, AHeaderLineIsSaidOnStandardErrorOnly) {
  // The same data behind a spreadsheet's header gives the same files (the
  // report is a classic file and gains no line); the note goes to standard
  // error. Without the header nothing is said there.
  struct Case {
    const char* first_line;
    const char* errors;
  };
  const Case cases[] = {
      {"", ""},
      {"NAME,TONNAGE,CU,MO,AU\r\n", "GT77.DAT: LINE 1 READ AS A HEADER\n"},
  };
  for (const Case& c : cases) {
    CopyFixture();
    dir_.Write("GT77.DAT", c.first_line + Fixture("GT77.DAT"));
    // The stream keeps the text of earlier passes, so it is emptied before each run.
    errors_.str("");
    ASSERT_EQ(0, Run({"77", "rep77.prt"})) << c.first_line;
    EXPECT_EQ(Fixture("MOD77.PAR"), dir_.Read("MOD77.PAR"));
    EXPECT_EQ(Fixture("REP77.PRT"), dir_.Read("REP77.PRT"));
    EXPECT_EQ(c.errors, errors_.str());
  }
}

TEST_F(GtprepRun, AsksWhenTheCommandLineIsEmpty) {
  CopyFixture();
  // X7 is not a number, so the model prompt is shown a second time and takes 77; the third line
  // answers the report prompt.
  console_.Script({"X7", "77", "REP77.PRT"});
  ASSERT_EQ(0, Run({}));
  EXPECT_EQ(1, console_.clears());
  EXPECT_EQ(2, console_.Count("ENTER MODEL NUMBER: "));
  EXPECT_TRUE(console_.Contains("Redo from start"));
  EXPECT_TRUE(console_.Contains("ENTER FILENAME FOR PRINTED OUTPUT: "));
  EXPECT_EQ(Fixture("MOD77.PAR"), dir_.Read("MOD77.PAR"));
  EXPECT_TRUE(dir_.Exists("REP77.PRT"));
}

TEST_F(GtprepRun, OneSuiteOfTwoVariables) {
  // The fourth line, 1, is the number of metals. The last line holds one code more than that, the
  // tonnage code 19 first and then the metal code 2, which the report names as copper.
  dir_.Write("3.DEF", "gt3.dat\r\nMOD3.PAR\r\nTWO VARIABLES\r\n1\r\n19,2\r\n");
  dir_.Write("GT3.DAT",
             "A,1000,0.5\r\nB,3000,0.7\r\nC,2000,0.2\r\n");  // found without regard to case
  ASSERT_EQ(0, Run({"3", "R3"}));
  const std::string par = dir_.Read("MOD3.PAR");
  const std::string report = dir_.Read("R3");
  std::vector<std::string> par_lines, report_lines;
  // Splits at each CR LF pair. Text after the last pair is dropped, so a final line counts only if
  // it is properly ended.
  for (std::size_t at = 0, next; (next = par.find("\r\n", at)) != std::string::npos;
       at = next + 2) {
    par_lines.push_back(par.substr(at, next - at));
  }
  for (std::size_t at = 0, next; (next = report.find("\r\n", at)) != std::string::npos;
       at = next + 2) {
    report_lines.push_back(report.substr(at, next - at));
  }
  // A fatal check, because the fixed indexes below would read past the end of a shorter list.
  ASSERT_EQ(30u, par_lines.size());
  EXPECT_EQ(" 1             2 ", par_lines[0]);
  EXPECT_EQ("          1.00000", par_lines[29]);
  // Header (10 lines), the parameter file, the two closing lines.
  ASSERT_EQ(42u, report_lines.size());
  EXPECT_EQ("INPUT FILE=gt3.dat", report_lines[3]);
  EXPECT_EQ(" 2  (COPPER')", report_lines[9]);
  // The report repeats the parameter file in full: 10 header lines, these 30, then 2 closing lines
  // make the 42 checked above.
  EXPECT_EQ(par_lines, std::vector<std::string>(report_lines.begin() + 10, report_lines.end() - 2));
  EXPECT_EQ("FINISHED AT 07:25:22", report_lines[40]);
  EXPECT_EQ("ELAPSED TIME(SECONDS)=  .6796875 ", report_lines[41]);
}

TEST_F(GtprepRun, AcrossMidnightTheElapsedTimeIsNegative) {
  dir_.Write("3.DEF", "GT3.DAT\r\nMOD3.PAR\r\nT\r\n1\r\n19,2\r\n");
  dir_.Write("GT3.DAT", "A,1000,0.5\r\n");
  // 8639900 is 23:59:59 and 100 is 00:00:01. The elapsed time is the plain difference, 1 - 86399 =
  // -86398, with no day added.
  const ScriptedClock clock({2026, 12, 31}, {8639900, 8639900, 8639900, 100});
  ASSERT_EQ(0, Run({"3", "R3"}, clock));
  EXPECT_TRUE(console_.Contains("ELAPSED TIME(SECONDS)= -86398 \n"));
  EXPECT_NE(std::string::npos,
            dir_.Read("R3").find("GENERATED ON 12-31-2026\r\nSTARTED AT 23:59:59\r\n"));
  EXPECT_NE(std::string::npos,
            dir_.Read("R3").find("FINISHED AT 00:00:01\r\nELAPSED TIME(SECONDS)= -86398 \r\n"));
}

// One row of the refusal table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  const char* def;   // contents of 5.DEF (nullptr: none)
  std::string data;  // contents of GT.DAT (empty: none)
  const char* line;  // the one line shown
};

// The parameter comes in through WithParamInterface because GtprepRun already derives from Test;
// TestWithParam would bring in a second Test base.
class GtprepRefusal : public GtprepRun, public ::testing::WithParamInterface<Refusal> {};

std::string Records(int count, const char* record) {
  std::string text;
  for (int i = 0; i < count; ++i) text += record;
  return text;
}

// The bits of the mask choose which of five metals have a grade, so each record has a different
// combination and forms its own suite. Mask 5, binary 00101, gives D,1000,0.5,0,0.5,0,0. Twenty
// combinations are one more than the limit of 19.
std::string TwentyMasks() {
  std::string text;
  for (int mask = 1; mask <= 20; ++mask) {
    text += "D,1000";
    for (int g = 0; g < 5; ++g) text += (mask >> g & 1) ? ",0.5" : ",0";
    text += "\r\n";
  }
  return text;
}

TEST_P(GtprepRefusal, OneLineAndBothOldFilesKept) {
  const Refusal& r = GetParam();
  if (r.def != nullptr) dir_.Write("5.DEF", r.def);
  if (!r.data.empty()) dir_.Write("GT.DAT", r.data);
  dir_.Write("MOD.PAR", "old parameters");
  dir_.Write("REP.PRT", "old report");
  const std::vector<std::string> before = FilesIn(dir_.path());
  EXPECT_EQ(1, Run(r.arguments));
  const std::string& screen = console_.transcript();
  ASSERT_FALSE(screen.empty());
  // Finds the start of the last line. The search begins at size - 2 to step over the closing
  // newline: in "A\nB\n" it finds position 1, and the text from 2 on is "B\n". With no earlier
  // newline the whole transcript is the line.
  const std::size_t last = screen.rfind('\n', screen.size() - 2);
  EXPECT_EQ(std::string(r.line) + "\n", screen.substr(last == std::string::npos ? 0 : last + 1));
  EXPECT_EQ("old parameters", dir_.Read("MOD.PAR"));
  EXPECT_EQ("old report", dir_.Read("REP.PRT"));
  EXPECT_EQ(before, FilesIn(dir_.path()));  // no temporary file left behind
}

// Two metals, so three codes here and four fields in each record: name, tonnage and two grades.
// The parameter file must be MOD.PAR, since that is the old file the refusal test watches.
const char* kDef = "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,2,4\r\n";
const char* kRecord = "D,1000,0.5,0.1\r\n";

// Most rows change one thing in an otherwise good run. In TooManyMetals the definition stops right
// after the 10, yet the count is what is refused, so it is checked before any code is read.
// NoneKept has one deposit with a tonnage of 0.5 and one with no grade above zero. TooManyKept is
// a single record over the limit of 500.
INSTANTIATE_TEST_SUITE_P(
    Gtprep, GtprepRefusal,
    ::testing::Values(
        Refusal{"NoDef", {"5", "REP.PRT"}, nullptr, kRecord, "5.DEF: FILE NOT FOUND"},
        Refusal{"DefEndsEarly",
                {"5", "REP.PRT"},
                "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,2\r\n",
                kRecord,
                "5.DEF: ENDS EARLY"},
        Refusal{"TooManyMetals",
                {"5", "REP.PRT"},
                "GT.DAT\r\nMOD.PAR\r\nT\r\n10\r\n",
                kRecord,
                "5.DEF: NUMBER OF METALS 10 IS OUTSIDE 0 TO 9"},
        Refusal{"TonnageCode",
                {"5", "REP.PRT"},
                "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n0,2,4\r\n",
                kRecord,
                "5.DEF: COMMODITY CODE 0 IS OUTSIDE 1 TO 46"},
        Refusal{"MetalCode",
                {"5", "REP.PRT"},
                "GT.DAT\r\nMOD.PAR\r\nT\r\n2\r\n19,47,4\r\n",
                kRecord,
                "5.DEF: COMMODITY CODE 47 IS OUTSIDE 1 TO 46"},
        Refusal{"NoData", {"5", "REP.PRT"}, kDef, "", "GT.DAT: FILE NOT FOUND"},
        Refusal{"DataEndsEarly",
                {"5", "REP.PRT"},
                kDef,
                "D,1000,0.5,0.1\r\nE,2000,0.4\r\n",
                "GT.DAT: ENDS EARLY"},
        Refusal{"NoneKept",
                {"5", "REP.PRT"},
                kDef,
                "D,0.5,0.5,0.1\r\nE,2000,0,0\r\n",
                "GT.DAT: NO DEPOSIT KEPT"},
        Refusal{"TooManyKept",
                {"5", "REP.PRT"},
                kDef,
                Records(501, kRecord),
                "GT.DAT: MORE THAN 500 DEPOSITS KEPT"},
        Refusal{"TooManySuites",
                {"5", "REP.PRT"},
                "GT.DAT\r\nMOD.PAR\r\nT\r\n5\r\n19,2,4,8,7,9\r\n",
                TwentyMasks(),
                "GT.DAT: MORE THAN 19 SUITES"},
        // One tonnage of 1E11: points 5E10 + 4E9 (p - 1); point 14 is the first too wide.
        Refusal{"TonnageTooWide",
                {"5", "REP.PRT"},
                kDef,
                "D,1E11,0.5,0.1\r\n",
                "MOD.PAR: TONNAGE 1.02E+11 OF SUITE 1 DOES NOT FIT ITS FIELD"},
        Refusal{"NoReportName", {"5"}, kDef, kRecord, "\"\": CANNOT BE WRITTEN"},
        Refusal{"ParameterFolderMissing",
                {"5", "REP.PRT"},
                "GT.DAT\r\nNO/MOD.PAR\r\nT\r\n2\r\n19,2,4\r\n",
                kRecord,
                "NO/MOD.PAR: CANNOT BE WRITTEN"},
        Refusal{"ModelNumberOverflow", {"40000", "REP.PRT"}, kDef, kRecord, "Overflow"}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return row.param.name; });

// An output named like an input, or like the other output, is refused before
// anything is written; every file keeps its bytes.
TEST_F(GtprepRun, OutputsNeverReplaceInputsOrEachOther) {
  auto def_naming = [](const std::string& parameters) {
    return "GT.DAT\r\n" + parameters + "\r\nT\r\n2\r\n19,2,4\r\n";
  };
  // Makes a hard or a symbolic link inside the run's folder. A failed ASSERT leaves only this
  // lambda, not the test that calls it.
  auto link = [this](const char* target, const char* name, bool symbolic) {
    const std::string from = dir_.File(target), to = dir_.File(name);
    ASSERT_EQ(0, symbolic ? ::symlink(from.c_str(), to.c_str()) : ::link(from.c_str(), to.c_str()));
  };
  struct Case {
    std::vector<std::string> arguments;
    std::string def;
    // Runs last so that it can rename, remove or link the files just written; null means nothing
    // more to do.
    std::function<void()> setup;  // after the usual files are written
    std::string line;
  };
  const Case cases[] = {
      {{"5", "5.DEF"}, kDef, nullptr, "5.DEF: WOULD REPLACE AN INPUT FILE"},
      {{"5", "TNTABLE.DAT"}, kDef, nullptr, "TNTABLE.DAT: WOULD REPLACE AN INPUT FILE"},
      {{"5", "GT.DAT"}, kDef, nullptr, "GT.DAT: WOULD REPLACE AN INPUT FILE"},
      {{"5", "./5.DEF"}, kDef, nullptr, "./5.DEF: WOULD REPLACE AN INPUT FILE"},
      {{"5", "MOD.PAR"}, kDef, nullptr, "MOD.PAR: WOULD REPLACE THE PARAMETER FILE"},
      {{"5", "REP.PRT"}, def_naming("GT.DAT"), nullptr, "GT.DAT: WOULD REPLACE AN INPUT FILE"},
      {{"5", "REP.PRT"}, def_naming("5.DEF"), nullptr, "5.DEF: WOULD REPLACE AN INPUT FILE"},
      {{"5", "REP.PRT"},
       def_naming("REP.PRT"),
       nullptr,
       "REP.PRT: WOULD REPLACE THE PARAMETER FILE"},
      // Names that do not exist yet are compared without regard to case: the
      // opener would find the new file in place of the input next time.
      {{"5", "REP.PRT"},
       def_naming("tntable.dat"),
       nullptr,
       "tntable.dat: WOULD REPLACE AN INPUT FILE"},
      {{"5", "GT.DAT"},
       kDef,
       [this] { std::rename(dir_.File("GT.DAT").c_str(), dir_.File("gt.dat").c_str()); },
       "GT.DAT: WOULD REPLACE AN INPUT FILE"},
      {{"5", "REP.PRT"},
       def_naming("rep.prt"),
       [this] { std::remove(dir_.File("REP.PRT").c_str()); },
       "REP.PRT: WOULD REPLACE THE PARAMETER FILE"},
      // Links reach the same file under another name.
      {{"5", "LINK.PRT"},
       kDef,
       [&] { link("5.DEF", "LINK.PRT", false); },
       "LINK.PRT: WOULD REPLACE AN INPUT FILE"},
      {{"5", "LINK.PRT"},
       kDef,
       [&] { link("GT.DAT", "LINK.PRT", true); },
       "LINK.PRT: WOULD REPLACE AN INPUT FILE"},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty folder, so links and renamed files of the case before cannot
    // affect it. This listing pairs names with contents, unlike the names-only FilesIn above.
    for (const auto& [name, bytes] : support::FilesIn(dir_.path())) {
      std::remove(dir_.File(name).c_str());
    }
    SetUp();
    dir_.Write("5.DEF", c.def);
    dir_.Write("GT.DAT", kRecord);
    dir_.Write("MOD.PAR", "old parameters");
    dir_.Write("REP.PRT", "old report");
    if (c.setup) c.setup();
    // Taken after the setup step, so that its links and renames belong to the state that must
    // survive.
    const auto before = support::FilesIn(dir_.path());
    console_.ClearTranscript();
    EXPECT_EQ(1, Run(c.arguments)) << c.line;
    // The newlines on both sides demand a whole line. Without the first, the text for 5.DEF would
    // also match inside the one for ./5.DEF.
    EXPECT_TRUE(console_.Contains("\n" + c.line + "\n")) << console_.transcript();
    EXPECT_EQ(before, support::FilesIn(dir_.path())) << c.line;
  }
}

TEST_F(GtprepRun, NormalTableIsCheckedFirst) {
  // The folder has no 5.DEF either, so a message about the table shows that it is read before the
  // definition. The transcript holds that line alone, without a start time.
  dir_.Write("TNTABLE.DAT", "0.5,0\r\n");
  EXPECT_EQ(1, Run({"5", "REP.PRT"}));
  EXPECT_EQ("TNTABLE.DAT: 1 ROWS, 101 NEEDED\n", console_.transcript());
}

TEST_F(GtprepRun, EndOfInputAtAPromptEndsTheRun) {
  // Nothing is scripted, so the first prompt already meets the end of input.
  console_.set_end_when_dry(true);
  EXPECT_EQ(1, Run({}));
  EXPECT_EQ("END OF INPUT\n", errors_.str());  // apart from the screen's lines
  EXPECT_FALSE(console_.Contains("END OF INPUT"));
}

TEST_F(GtprepRun, SeveralCaseMatchesAreRefused) {
  dir_.Write("5.DEF", kDef);
  // Neither name equals GT.DAT exactly and both match it when case is ignored. The run refuses to
  // choose, and its message gives the name as the definition spells it. The two files can exist
  // together only where the file system tells case apart.
  dir_.Write("gt.dat", kRecord);
  dir_.Write("Gt.Dat", kRecord);
  EXPECT_EQ(1, Run({"5", "REP.PRT"}));
  EXPECT_TRUE(console_.Contains("GT.DAT: SEVERAL FILES MATCH WITHOUT REGARD TO CASE\n"));
}

}  // namespace
}  // namespace prep
