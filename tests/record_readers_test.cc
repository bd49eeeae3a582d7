// Readers of an area's record in a folder they cannot write (an archive, a
// colleague's share), run as another user (65534), since root ignores
// permissions: kestonr reads a record at rest, and a record whose write was
// cut off is refused with the line that says what it needs. No reader, and
// no refusal, adds or removes a file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "record/test_cut_off_write.h"
#include "record/test_record.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::RunResult;
using support::ShellQuote;

const std::string kNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Why the cases cannot run here; empty when they can. The build may lie in a
// folder that only its owner can enter; the cases run the programs through
// timeout, as here.
std::string Unavailable() {
  if (geteuid() != 0) return "not root: the cases need a user that root is not";
  support::TempDir probe;
  const RunResult r = support::RunInDir(probe.path(), kNobody + "true");
  if (r.status != 0) return "setpriv cannot switch to user 65534: " + r.err;
  for (const char* program : {"kestonb", "kestonr"}) {
    const std::string path = support::ProgramPath(program);
    if (support::RunInDir(probe.path(), kNobody + "timeout 60 " + ShellQuote(path) + " --version")
            .status != 0)
      return "user 65534 cannot run " + path + " (a folder on its path is closed to others)";
  }
  return "";
}

std::vector<std::string> Listing(const support::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : support::FilesIn(dir.path())) names.push_back(name);
  return names;
}

// An area A of 20 iterations with one run of model 17, as kestonb leaves it.
void MakeArea(const support::TempDir& dir) {
  const std::string models = std::string(KESTON_BINARY_DIR) + "/examples/";
  for (const char* name : {"TNTABLE.DAT", "17.DEF", "MOD17.PAR"}) {
    dir.CopyIn(models + name, name);
  }
  dir.Write("plan.toml",
            "[area]\nshort_name = \"A\"\niterations = 20\nrequested_by = \"R\"\n"
            "area_name = \"F\"\nseed = 4711\n[[run]]\nmodel = 17\nquantiles = [1, 3, 8]\n");
  const RunResult r = support::RunInDir(
      dir.path(), ShellQuote(support::ProgramPath("kestonb")) + " --batch plan.toml");
  ASSERT_EQ(0, r.status) << r.err;
}

void ToWal(const support::TempDir& dir) {
  record::ExecSql(dir.File("A.db"), "PRAGMA journal_mode=WAL");
}

TEST(RecordReaders, AnotherUserReadsOrIsToldWhatTheRecordNeeds) {
  const std::string why = Unavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string kNeeds = "A.db: THE RECORD NEEDS kestonb --resume A IN A WRITABLE FOLDER\n";
  struct Case {
    const char* what;
    std::function<void(const support::TempDir&)> make;
    std::string program;  // run as user 65534 in the folder
    int status;
    std::string err;  // the whole of standard error
  };
  const std::string kestonr = ShellQuote(support::ProgramPath("kestonr")) + " --format text A";
  const std::string resume = ShellQuote(support::ProgramPath("kestonb")) + " --resume A";
  const Case cases[] = {
      {"at rest", [](const support::TempDir&) {}, kestonr, 0, ""},
      {"still in WAL mode, no -wal", ToWal, kestonr, 0, ""},
      {"a write cut off in its journal",
       [](const support::TempDir& d) {
         ASSERT_TRUE(record::MakeCutOffWrite(d.File("A.db"), record::CutOff::kJournal));
       },
       kestonr, 2, kNeeds},
      {"a write cut off in -wal",
       [](const support::TempDir& d) {
         ASSERT_TRUE(record::MakeCutOffWrite(d.File("A.db"), record::CutOff::kWal));
         ASSERT_EQ(0, ::unlink(d.File("A.db-shm").c_str()));
       },
       kestonr, 2, kNeeds},
      {"kestonb --resume, a write cut off in its journal",
       [](const support::TempDir& d) {
         ASSERT_TRUE(record::MakeCutOffWrite(d.File("A.db"), record::CutOff::kJournal));
       },
       resume, 2, kNeeds},
  };
  for (const Case& c : cases) {
    support::TempDir dir;
    MakeArea(dir);
    c.make(dir);
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0755)) << c.what;  // root's, closed to others
    const std::vector<std::string> before = Listing(dir);
    const RunResult r = support::RunInDir(dir.path(), kNobody + "timeout 60 " + c.program);
    EXPECT_EQ(c.status, r.status) << c.what << ": " << r.err;
    EXPECT_EQ(c.err, r.err) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(0u, r.out.find("ASSESSMENT AREA A, 20 ITERATIONS\n")) << c.what << ": " << r.out;
    }
    EXPECT_EQ(before, Listing(dir)) << c.what;
  }
}

}  // namespace
