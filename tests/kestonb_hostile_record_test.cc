// A record is a file others hand us: nothing it holds chooses a file that
// kestonb writes, and a record that is no regular file is refused at once
// instead of holding the program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Quote(const std::string& text) { return support::ShellQuote(text); }

void Fill(const std::string& dir) {
  support::RunInDir(dir, "cp " + Quote(support::SourcePath("examples/TNTABLE.DAT")) + " .");
  std::FILE* def = std::fopen((dir + "/7.DEF").c_str(), "wb");
  std::fputs(support::kDef7, def);
  std::fclose(def);
  std::FILE* par = std::fopen((dir + "/MOD7.PAR").c_str(), "wb");
  std::fputs(support::Mod7().c_str(), par);
  std::fclose(par);
}

support::RunResult Kestonb(const std::string& dir, const std::string& args,
                           const std::string& answers) {
  support::TempDir input;
  input.Write("answers", answers);
  return support::RunInDir(dir, "timeout -s KILL 20 " + Quote(support::ProgramPath("kestonb")) +
                                    args + " <" + Quote(input.File("answers")));
}

// Area A of two runs, the second not added: its printout is the one a resume
// rewrites. The record is then changed with the sqlite3 shell (`damage`, SQL)
// with the model title made a shell command (the printout holds it on a line
// of its own) and the printout's digest spoilt, so that a resume would write
// the printout.
TEST(KestonbHostileRecordTest, ResumeWritesNoFileARecordNames) {
  support::TempDir outer;
  const std::string area = outer.File("area");
  std::filesystem::create_directory(area);
  Fill(area);
  ASSERT_EQ(
      0, Kestonb(area, "", support::kStartAreaA + support::kRunModel7 + "4\n2\n7\n3\n1,2,3\n\n8\n")
             .status);
  const auto before = support::ClassicFilesIn(area);
  const std::string absolute = outer.File("absolute.sh");
  struct Case {
    std::string damage, line;
  };
  const std::string kRun2 = "A.db: DAMAGED (RUN 2 PRINTOUT NAME)\n";
  const Case cases[] = {
      {"UPDATE run SET printout = '../victim.sh' WHERE run_id = 2", kRun2},
      {"UPDATE run SET printout = '" + absolute + "' WHERE run_id = 2", kRun2},
      {"UPDATE run SET printout = 'A.TOT' WHERE run_id = 2", kRun2},
      {"UPDATE run SET printout = 'A.db' WHERE run_id = 2", kRun2},
      {"UPDATE run SET printout = 'A.8' WHERE run_id = 2", kRun2},
      {"UPDATE run SET printout = 'a.7' WHERE run_id = 2", kRun2},
      {"UPDATE run SET printout = '../victim.sh' WHERE run_id = 1",
       "A.db: DAMAGED (RUN 1 PRINTOUT NAME)\n"},
      // The area's files come from its short name, which must be the record's own.
      {"UPDATE area SET short_name = 'B'",
       "A.db: DAMAGED (THE AREA'S SHORT NAME IS NOT THE FILE'S)\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, support::RunInDir(area, "cp A.db saved.db").status);
    const std::string sql =
        c.damage +
        "; UPDATE run SET model_title = 'echo PWNED', model_title_bytes = CAST('echo PWNED' AS "
        "BLOB) WHERE run_id = 2; UPDATE resume_state SET model_printout_sha256 = "
        "hex(zeroblob(32))";
    ASSERT_EQ(0, support::RunInDir(area, "sqlite3 A.db " + Quote(sql)).status) << c.damage;
    const auto changed = support::ClassicFilesIn(area);
    const support::RunResult r = Kestonb(area, " --resume A", "8\n");
    EXPECT_EQ(2, r.status) << c.damage;
    EXPECT_EQ(c.line, r.err) << c.damage;
    EXPECT_EQ(changed, support::ClassicFilesIn(area)) << c.damage;
    EXPECT_FALSE(std::filesystem::exists(outer.File("victim.sh"))) << c.damage;
    EXPECT_FALSE(std::filesystem::exists(absolute)) << c.damage;
    ASSERT_EQ(0, support::RunInDir(area, "mv saved.db A.db").status);
  }
  EXPECT_EQ(before, support::ClassicFilesIn(area));

  // The same title and digest with the printout's own name: resume rewrites
  // A.7, in the area, and nothing else.
  ASSERT_EQ(0, support::RunInDir(area,
                                 "sqlite3 A.db \"UPDATE run SET model_title = 'NEW TITLE', "
                                 "model_title_bytes = CAST('NEW TITLE' AS BLOB) "
                                 "WHERE run_id = 2; UPDATE resume_state SET "
                                 "model_printout_sha256 = hex(zeroblob(32))\"")
                   .status);
  const support::RunResult r = Kestonb(area, " --resume A", "8\n");
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, support::FilesIn(area).at("A.7").find("\r\nNEW TITLE\r\n"));
}

// A FIFO in the record's place: refused with one line at once (a blocked
// open would wait for a writer for ever, deaf to signals), by a resume, by
// kestonr, and by option 1, which says the record cannot be written and goes on.
TEST(KestonbHostileRecordTest, ARecordThatIsAFifoIsRefusedAtOnce) {
  support::TempDir dir;
  Fill(dir.path());
  ASSERT_EQ(0, ::mkfifo(dir.File("A.db").c_str(), 0644));
  const support::RunResult resumed = Kestonb(dir.path(), " --resume A", "8\n");
  EXPECT_EQ(2, resumed.status);
  EXPECT_EQ("A.db: NOT A REGULAR FILE\n", resumed.err);

  const support::RunResult report = support::RunInDir(
      dir.path(), "timeout -s KILL 20 " + Quote(support::ProgramPath("kestonr")) + " A");
  EXPECT_EQ(2, report.status);
  EXPECT_EQ("A.db: NOT A REGULAR FILE\n", report.err);

  const support::RunResult started = Kestonb(dir.path(), "", support::kStartAreaA + "8\n");
  EXPECT_EQ(0, started.status);
  EXPECT_NE(std::string::npos,
            started.out.find("\nA.db: NOT A REGULAR FILE - THE AREA CANNOT BE RESUMED\n"))
      << started.out;
  EXPECT_TRUE(dir.Exists("A.TOT"));
}

}  // namespace
