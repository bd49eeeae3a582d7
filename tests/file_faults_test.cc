// File-system faults met by the real programs: a full disk (a small tmpfs, or
// a file-size limit), a read-only file system, a folder or file the user may
// not write or read (run as an unprivileged user, since root ignores
// permissions), a totals file made read-only, and inputs that are FIFOs,
// devices or folders. Each is one line naming the file and the real cause,
// and leaves every file as it was, with no temporary file behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/support/model7.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using support::kDef7;
using support::Mod7;
const std::string& kStart = support::kStartAreaA;
const std::string& kRun = support::kRunModel7;

using support::RunResult;
using support::ShellQuote;
using Files = std::map<std::string, std::string>;

constexpr const char* kKey = "Press any key to continue.";
bool Has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// How a program is run against the folder.
enum class Way {
  kPlain,
  kUnprivileged,  // as user and group 65534 (nobody)
  kFullDisk,      // the folder on a tmpfs of 64 KB, filled up
  kSmallDisk,     // the folder on a tmpfs of 512 KB (room for the area and its record)
  kReadOnly,      // the folder on a read-only tmpfs
};

const std::string kNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Why `way` cannot be used here; empty when it can.
std::string Unavailable(Way way) {
  support::TempDir probe;
  if (way == Way::kUnprivileged) {
    if (geteuid() != 0) return "not root: permission cases need a user that root is not";
    const RunResult r = support::RunInDir(probe.path(), kNobody + "true");
    if (r.status != 0) return "setpriv cannot switch to user 65534: " + r.err;
    // The build may lie in a folder that only its owner can enter; the cases
    // run the programs through timeout, as here.
    for (const char* program : {"kestonb", "gtprep"}) {
      const std::string path = support::ProgramPath(program);
      if (support::RunInDir(probe.path(), kNobody + "timeout 60 " + ShellQuote(path) + " --version")
              .status != 0)
        return "user 65534 cannot run " + path + " (a folder on its path is closed to others)";
    }
    return "";
  }
  if (way == Way::kFullDisk || way == Way::kSmallDisk || way == Way::kReadOnly) {
    const RunResult r = support::RunInDir(
        probe.path(), "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs . && echo MOUNTED'");
    return Has(r.out, "MOUNTED") ? "" : "cannot mount a tmpfs in a mount namespace: " + r.err;
  }
  return "";
}

// True when `way` can be used here; otherwise the case `what` is reported as
// skipped, with the reason. Each way is probed once.
bool Usable(Way way, const std::string& what) {
  static std::map<Way, std::string> reasons;
  auto found = reasons.find(way);
  if (found == reasons.end()) found = reasons.emplace(way, Unavailable(way)).first;
  if (found->second.empty()) return true;
  std::printf("[  SKIPPED ] %s: %s\n", what.c_str(), found->second.c_str());
  return false;
}

class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
    dir_.Write("7.DEF", kDef7);
    dir_.Write("MOD7.PAR", Mod7());
  }

  // Runs `command` (a program and its arguments, input redirected by the
  // caller) in the folder by `way`; `files_` then holds the folder after it.
  RunResult Run(Way way, const std::string& command) {
    // The output goes through a pipe, so that a file-size limit never meets it.
    support::TempDir out;
    const std::string guarded = "timeout 60 " + command;
    RunResult r;
    if (way == Way::kPlain || way == Way::kUnprivileged) {
      r = support::RunInDir(dir_.path(), "{ " + (way == Way::kUnprivileged ? kNobody : "") +
                                             guarded + "; echo $? >" +
                                             ShellQuote(out.File("status")) + "; } | cat");
      r.status = std::stoi(out.Read("status"));
      files_ = support::ClassicFilesIn(dir_.path());
      return r;
    }
    // A private mount namespace: the tmpfs, and what the program did on it,
    // go with the shell; the folder's files are copied out for the checks.
    // The stage holds the folder's files; the program sees them on the tmpfs.
    support::TempDir stage;
    for (const auto& [name, bytes] : support::FilesIn(dir_.path())) stage.Write(name, bytes);
    const std::string work = ShellQuote(dir_.path());
    std::string script = "mount -t tmpfs -o size=512k tmpfs " + work + " && cp -a " +
                         ShellQuote(stage.path()) + "/. " + work + "/ && cd " + work + " && ";
    if (way == Way::kReadOnly) script += "mount -o remount,ro . && ";
    if (way == Way::kFullDisk) script += "{ head -c 1000000 /dev/zero >filler 2>/dev/null; } ; ";
    script += "{ " + guarded + "; echo $? >" + ShellQuote(out.File("status")) +
              "; } ; rm -f filler; cp -a . " + ShellQuote(out.path()) + "/";

    r = support::RunInDir(dir_.path(), "unshare -m sh -c " + ShellQuote(script));
    r.status = std::stoi(out.Read("status"));
    files_ = support::ClassicFilesIn(out.path());
    files_.erase("status");
    return r;
  }

  // The folder's files but the session file.
  Files Folder() const {
    Files files = support::ClassicFilesIn(dir_.path());
    files.erase("session.txt");
    return files;
  }
  Files After() const {
    Files files = files_;
    files.erase("session.txt");
    return files;
  }

  // Everything in the folder (FIFOs and folders too) replaced by `files`.
  void Reset(const Files& files) {
    ASSERT_EQ(0, ::chmod(dir_.path().c_str(), 0700));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove_all(entry.path());
    }
    for (const auto& [name, bytes] : files) dir_.Write(name, bytes);
  }

  void OpenUpFor(bool writable) {
    ASSERT_EQ(0, ::chmod(dir_.path().c_str(), writable ? 0777 : 0755));
    if (!writable) return;
    for (const auto& [name, bytes] : support::FilesIn(dir_.path())) {
      ASSERT_EQ(0, ::chown(dir_.File(name).c_str(), 65534, 65534));
    }
    ASSERT_EQ(0, ::chown(dir_.path().c_str(), 65534, 65534));
  }

  support::TempDir dir_;
  Files files_;
};

// No file is left or made under a temporary name.
void ExpectNoTemporaryFile(const Files& files, const std::string& what) {
  for (const auto& [name, bytes] : files) EXPECT_NE('.', name[0]) << what << ": " << name;
}

// Option 1 cannot write the totals file or the main file: the refusal
// screen, and the program goes on at the menu (here to option 8).
TEST_F(FileFaultsTest, OptionOneRefusedWithTheCause) {
  const std::string long_text(200, 'R');
  struct Case {
    Way way;
    std::string prefix;  // before the program
    std::string session;
    std::string line;
    std::function<void()> setup;
  };
  const Case cases[] = {
      {Way::kUnprivileged, "", "1\nA\n10\n\n8\n", "A.TOT: PERMISSION DENIED",
       [this] { OpenUpFor(false); }},
      {Way::kFullDisk, "", "1\nA\n\n\n8\n", "A.TOT: DISK FULL", nullptr},
      {Way::kReadOnly, "", "1\nA\n10\n\n8\n", "A.TOT: READ-ONLY FILE SYSTEM", nullptr},
      {Way::kPlain, "", "1\nA\n10\n\n8\n", "A.TOT: READ-ONLY",
       [this] {
         dir_.Write("A.TOT", "made read-only");
         ::chmod(dir_.File("A.TOT").c_str(), 0444);
       }},
      // One iteration: a totals file of 368 bytes, a main file of 416.
      {Way::kPlain, "prlimit --fsize=400 ", "1\nA\n1\n" + long_text + "\n" + long_text + "\n\n8\n",
       "A: DISK FULL", nullptr},
  };
  const auto shipped = Folder();
  for (const Case& c : cases) {
    if (!Usable(c.way, c.line)) continue;
    Reset(shipped);
    if (c.setup) c.setup();
    dir_.Write("session.txt", c.session);
    const Files before = Folder();
    const RunResult r =
        Run(c.way, c.prefix + ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    EXPECT_EQ(0, r.status) << c.line << r.err;
    EXPECT_TRUE(Has(r.out, "CREATING TOTALS FILE FOR ASSESSMENT AREA\n"));
    EXPECT_TRUE(Has(r.out, "\n" + c.line + "\n" + kKey + "\n")) << c.line << "\n" << r.out;
    EXPECT_EQ(before, After()) << c.line;
    ExpectNoTemporaryFile(files_, c.line);
  }
}

// A start refused for want of room leaves the previous area open: its run
// is added afterwards exactly as if no other start had been tried.
TEST_F(FileFaultsTest, ARefusedStartLeavesThePreviousAreaOpen) {
  const std::string kestonb =
      "prlimit --fsize=200000 " + ShellQuote(support::ProgramPath("kestonb")) + " <session.txt";
  dir_.Write("session.txt", kStart + kRun + "4\n8\n");
  const RunResult clean = Run(Way::kPlain, kestonb);
  ASSERT_EQ(0, clean.status) << clean.err;
  const Files expected = After();
  ASSERT_EQ(1u, expected.count("A.PRT"));
  // All of area A goes, its record too (else the next start keeps it as a backup).
  for (const char* name : {"A", "A.TOT", "A.PRT", "A.7", "A.db", "A.db-wal", "A.db-shm"})
    std::filesystem::remove(dir_.File(name));

  // Area B of 4999 iterations needs a totals file of 920000 bytes.
  dir_.Write("session.txt", kStart + kRun + "1\nB\n\n\n4\n8\n");
  const RunResult r = Run(Way::kPlain, kestonb);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(Has(r.out, "\nB.TOT: DISK FULL\n" + std::string(kKey) + "\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\nUPDATING TOTALS FILE FOR ASSESSMENT AREA\n")) << r.out;
  EXPECT_EQ(expected, After());  // the same files, and nothing of B
}

// Option 4 cannot replace the totals file: "<file>: <cause> - TOTALS NOT
// CHANGED", the totals file still the zeros of the new area, no printout.
TEST_F(FileFaultsTest, OptionFourRefusedWithTheCause) {
  struct Case {
    Way way;
    std::string command;  // an option-7 command before option 4
    std::string line;
  };
  const Case cases[] = {
      {Way::kPlain, "chmod 444 A.TOT", "A.TOT: READ-ONLY - TOTALS NOT CHANGED"},
      {Way::kUnprivileged, "chmod 555 .", "A.TOT: PERMISSION DENIED - TOTALS NOT CHANGED"},
      {Way::kSmallDisk, "head -c 1000000 /dev/zero >filler",
       "A.TOT: DISK FULL - TOTALS NOT CHANGED"},
      {Way::kPlain, "rm A.SCR && mkfifo A.SCR", "A.SCR: NOT A REGULAR FILE - TOTALS NOT CHANGED"},
  };
  const auto shipped = Folder();
  for (const Case& c : cases) {
    if (!Usable(c.way, c.line)) continue;
    Reset(shipped);
    if (c.way == Way::kUnprivileged) OpenUpFor(true);
    dir_.Write("session.txt", kStart + kRun + "7\n" + c.command + "\nk\n\n4\n\n8\n");
    const RunResult r = Run(c.way, ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    EXPECT_EQ(0, r.status) << c.line << r.err;
    EXPECT_TRUE(
        Has(r.out, "UPDATING TOTALS FILE FOR ASSESSMENT AREA\n" + c.line + "\n" + kKey + "\n") ||
        Has(r.out, "\n" + c.line + "\n" + kKey + "\n"))
        << c.line << "\n"
        << r.out;
    Files after = After();
    after.erase("filler");
    EXPECT_TRUE(after.count("A.TOT") && after.at("A.TOT") == std::string(184 * 11, '\0')) << c.line;
    EXPECT_EQ(0u, after.count("A.PRT")) << c.line;
    ExpectNoTemporaryFile(after, c.line);
  }
}

// Inputs that exist but cannot be read: a FIFO, a device or a folder is
// refused at once instead of blocking; a file the user may not read is
// "PERMISSION DENIED", not missing.
TEST_F(FileFaultsTest, KestonbInputsThatCannotBeRead) {
  struct Case {
    Way way;
    std::string name;  // the file replaced
    std::string how;   // "fifo", "device", "folder", "unreadable"
    std::string line;
  };
  const Case cases[] = {
      {Way::kPlain, "MOD7.PAR", "fifo", "MOD7.PAR: NOT A REGULAR FILE"},
      {Way::kPlain, "MOD7.PAR", "device", "MOD7.PAR: NOT A REGULAR FILE"},
      {Way::kPlain, "MOD7.PAR", "folder", "MOD7.PAR: NOT A REGULAR FILE"},
      {Way::kPlain, "7.DEF", "fifo", "7.DEF: NOT A REGULAR FILE"},
      {Way::kUnprivileged, "MOD7.PAR", "unreadable", "MOD7.PAR: PERMISSION DENIED"},
      {Way::kUnprivileged, "7.DEF", "unreadable", "7.DEF: PERMISSION DENIED"},
      {Way::kPlain, "TNTABLE.DAT", "fifo", "TNTABLE.DAT: NOT A REGULAR FILE"},
      {Way::kUnprivileged, "TNTABLE.DAT", "unreadable", "TNTABLE.DAT: PERMISSION DENIED"},
  };
  const auto shipped = Folder();
  for (const Case& c : cases) {
    const std::string what = c.name + " " + c.how;
    if (!Usable(c.way, what)) continue;
    Reset(shipped);
    if (c.way == Way::kUnprivileged) OpenUpFor(true);
    const std::string path = dir_.File(c.name);
    std::filesystem::remove(path);
    if (c.how == "fifo") {
      ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644));
    } else if (c.how == "device") {
      ASSERT_EQ(0, ::symlink("/dev/zero", path.c_str()));
    } else if (c.how == "folder") {
      ASSERT_EQ(0, ::mkdir(path.c_str(), 0755));
    }
    if (c.how == "unreadable") {
      dir_.Write(c.name, shipped.at(c.name));
      ASSERT_EQ(0, ::chmod(path.c_str(), 0));
    }
    dir_.Write("session.txt", kStart + kRun + "\n8\n");
    const RunResult r = Run(c.way, ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
    if (c.name == "TNTABLE.DAT") {  // refused at start-up
      EXPECT_EQ(1, r.status) << what;
      EXPECT_EQ(c.line + "\n", r.err) << what;
      EXPECT_EQ("", r.out) << what;
      continue;
    }
    EXPECT_EQ(0, r.status) << what << r.err;
    EXPECT_TRUE(Has(r.out, "\n" + c.line + "\n" + kKey + "\n")) << what << "\n" << r.out;
    EXPECT_FALSE(Has(r.out, "PROCESSING")) << what;
    EXPECT_EQ(0u, After().count("A.7")) << what;
  }
}

// gtprep: its outputs cannot be written, or an input cannot be read; one
// line, exit status 1, the old outputs kept and nothing else left.
TEST_F(FileFaultsTest, GtprepRefusedWithTheCause) {
  struct Case {
    Way way;
    std::function<void()> setup;
    std::string line;
  };
  const auto fifo = [this](const char* name) {
    return [this, name] {
      std::filesystem::remove(dir_.File(name));
      ASSERT_EQ(0, ::mkfifo(dir_.File(name).c_str(), 0644));
    };
  };
  const std::string table = dir_.Read("TNTABLE.DAT");
  const Case cases[] = {
      {Way::kUnprivileged, [this] { OpenUpFor(false); }, "REP.PRT: PERMISSION DENIED"},
      {Way::kReadOnly, nullptr, "REP.PRT: READ-ONLY FILE SYSTEM"},
      {Way::kFullDisk, nullptr, "MOD.PAR: DISK FULL"},
      {Way::kPlain, fifo("GT.DAT"), "GT.DAT: NOT A REGULAR FILE"},
      {Way::kPlain, fifo("5.DEF"), "5.DEF: NOT A REGULAR FILE"},
      {Way::kPlain,
       [this] {
         std::filesystem::remove(dir_.File("GT.DAT"));
         ASSERT_EQ(0, ::symlink("/dev/zero", dir_.File("GT.DAT").c_str()));
       },
       "GT.DAT: NOT A REGULAR FILE"},
      {Way::kPlain, fifo("TNTABLE.DAT"), "TNTABLE.DAT: NOT A REGULAR FILE"},
      {Way::kUnprivileged,
       [this] {
         OpenUpFor(true);
         ::chmod(dir_.File("GT.DAT").c_str(), 0);
       },
       "GT.DAT: PERMISSION DENIED"},
  };
  for (const Case& c : cases) {
    if (!Usable(c.way, c.line)) continue;
    Reset({{"TNTABLE.DAT", table}});
    dir_.Write("5.DEF", "GT.DAT\r\nMOD.PAR\r\nT\r\n1\r\n19,2\r\n");
    dir_.Write("GT.DAT", "A,1000,0.5\r\nB,3000,0.7\r\n");
    dir_.Write("MOD.PAR", "old parameters\r\n");
    dir_.Write("REP.PRT", "old report\r\n");
    if (c.setup) c.setup();
    const Files before = Folder();
    const RunResult r = Run(c.way, ShellQuote(support::ProgramPath("gtprep")) + " 5 REP.PRT");
    EXPECT_EQ(1, r.status) << c.line << r.err;
    EXPECT_TRUE(Has(r.out, c.line + "\n")) << c.line << "\n" << r.out;
    EXPECT_EQ(c.line + "\n", r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1)) << r.out;
    EXPECT_EQ(before, After()) << c.line;
    ExpectNoTemporaryFile(files_, c.line);
  }
}

}  // namespace
