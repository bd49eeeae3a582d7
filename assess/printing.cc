/*
 * Carries out three menu options that copy a text file to a printer command. Each clears the
 * screen, waits for a key, reads its file whole and passes the text to CopyToPrinter, which
 * chooses the command with PrinterCommand and runs it with SendToPrinter. That feeds a shell
 * through a pipe and waits for it to end. The caller gets no result back: a failure shows one line
 * and pauses for two seconds.
 */
#include "assess/printing.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "assess/area_files.h"
#include "assess/shell_process.h"
#include "common/field_reader.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/prompt.h"

namespace assess {
namespace {

using common::Console;

// SIGPIPE ignored while printing: a command that exits early is a failed print,
// not the end of the program.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // A signal's action belongs to the whole process, so the old one is saved here and put back by
    // the destructor.
    sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &saved_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction saved_ {};
};

void CommonStart(Console& con) {
  con.Clear();
  con.WriteLine("PLEASE TURN THE PRINTER ON AND HIT RETURN WHEN READY");
  common::WaitKeyOrEnd(con);
}

void Notice(Console& con, const char* line) {
  con.WriteLine(line);
  con.Pause(2);
}

// Copies a file's text to the printer; a printer that is missing or fails
// gets its one line and the 2-second pause.
void CopyToPrinter(Env& env, std::string_view contents) {
  Console& con = env.console;
  const std::string command = PrinterCommand(env.printer, std::getenv("PATH"));
  if (command.empty()) {
    Notice(con, "NO PRINTER - SET KESTON_PRINTER");
    return;
  }
  // Pending screen output goes out before the console is suspended for the command. Resume comes
  // before the failure notice because that writes to the console.
  con.Flush();
  con.Suspend();
  const PrintStatus status = SendToPrinter(command, contents);
  con.Resume();
  if (status != PrintStatus::kOk) Notice(con, "PRINTER COMMAND FAILED");
}

}  // namespace

std::string PrinterCommand(const std::string& setting, const char* path) {
  if (!setting.empty()) return setting;
  std::string_view dirs = path == nullptr ? "" : path;
  while (!dirs.empty()) {
    // Takes one entry at a time: "/usr/bin::/bin" tries /usr/bin/lp, ./lp and /bin/lp, as an empty
    // entry means the current folder.
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate.append("/lp");
    if (access(candidate.c_str(), X_OK) == 0) return "lp";
  }
  return "";
}

std::string PrinterText(std::string_view contents) {
  std::string out;
  common::FieldReader reader(contents);
  std::string line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    out += line;
    out += "\r\n";
  }
  return out;
}

PrintStatus SendToPrinter(const std::string& command, std::string_view contents) {
  if (command.empty()) return PrintStatus::kNoPrinter;
  IgnoreSigpipe no_sigpipe;
  IgnoreQuit ignore;
  ChildProcess child;
  if (!StartShell(command, ChildInput::kPipe, child)) return PrintStatus::kFailed;
  // The two results are kept apart so that the shell is waited for even when the write failed;
  // joining the calls with && would skip the wait.
  const bool sent = WriteToChild(child, PrinterText(contents));
  const bool exited_ok = WaitShell(child);
  return sent && exited_ok ? PrintStatus::kOk : PrintStatus::kFailed;
}

void PrintModelResults(Program& program, Env& env) {
  Console& con = env.console;
  CommonStart(con);
  // 0 means that no model is set. It is tested first because the file name is built from the
  // number.
  if (program.run.model_number == 0) {
    Notice(con, "MODEL NUMBER IS UNKNOWN");
    return;
  }
  const std::string name =
      AreaFiles(program.area.short_name).model_printout(program.run.model_number);
  std::string contents, error;
  if (common::ReadWholeFile(env.dir, name, contents, &error) != common::OpenStatus::kOk) {
    Notice(con, "CANNOT FIND MODEL RESULTS PRINTOUT");
    return;
  }
  CopyToPrinter(env, contents);
}

void PrintAreaTotals(Program& program, Env& env) {
  Console& con = env.console;
  CommonStart(con);
  std::string contents, error;
  if (common::ReadWholeFile(env.dir, AreaFiles(program.area.short_name).printout(), contents,
                            &error) != common::OpenStatus::kOk) {
    con.Bell();
    con.Bell();
    Notice(con, "CANNOT FIND TOTALS PRINTOUT");
    return;
  }
  CopyToPrinter(env, contents);
}

void PrintModelList(Program&, Env& env) {
  Console& con = env.console;
  CommonStart(con);
  std::string contents, error;
  if (common::ReadWholeFile(env.dir, "KESTON.HLP", contents, &error) != common::OpenStatus::kOk) {
    Notice(con, "CANNOT FIND LIST OF MODELS");
    return;
  }
  CopyToPrinter(env, contents);
}

}  // namespace assess
