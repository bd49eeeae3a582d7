#include "assess/app.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "assess/area.h"
#include "assess/batch.h"
#include "assess/command_line.h"
#include "assess/menu.h"
#include "assess/record_keeping.h"
#include "assess/resume.h"
#include "common/console_curses.h"
#include "common/console_plain.h"
#include "common/failure.h"
#include "common/interrupt.h"
#include "common/file_open.h"
#include "common/normal_table.h"
#include "common/version.h"
#include "record/sha256.h"

namespace assess {
namespace {

constexpr const char* kHelp =
    "Usage: kestonb [SHORT]\n"
    "       kestonb --resume SHORT\n"
    "       kestonb --batch PLAN...\n"
    "       kestonb --help\n"
    "       kestonb --version\n"
    "\n"
    "KESTON assessment program: start assessment areas, run deposit models,\n"
    "add their results to the area totals and print the results.\n"
    "Run it in the folder that holds TNTABLE.DAT, KESTON.HLP and the models.\n"
    "SHORT (1 to 8 letters, digits, _ or -) is shown on the menu.\n"
    "--resume SHORT continues the area SHORT from its record SHORT.db.\n"
    "--batch PLAN... runs the assessments written in the TOML plan files, in\n"
    "order, asking nothing; progress goes to standard error (docs/plans.md).\n"
    "When standard input is not a terminal, every answer and every key wait\n"
    "takes one line of it.\n"
    "\n"
    "Environment: KESTON_PRINTER, a command that receives printed text on its\n"
    "standard input (default: lp, when on the PATH).\n";


// The session on a console that the caller owns; its message is written only
// after the console is gone, and a signal is raised again only then.
int Finish(const Outcome& outcome) {
  std::fflush(stdout);
  std::cout.flush();
  for (const std::string& note : outcome.notes) std::cerr << note << '\n';
  if (outcome.signal != 0) common::EndBySignal(outcome.signal);
  // One that came on the way out ends the program by it too.
  if (common::PendingSignal() != 0) common::EndBySignal(common::PendingSignal());
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.status;
}

}  // namespace

Outcome RunSession(Program& program, Env& env) {
  Outcome outcome;
  try {
    ShowDisclaimer(env);
    MenuLoop(program, env);
  } catch (const common::ProgramEnd& end) {
    outcome = {end.status, end.what(), 0, {}};
  } catch (const common::Interrupted& interrupted) {
    outcome.signal = interrupted.signal;
  } catch (const std::exception& e) {  // a failure that no step guards
    outcome = {1, e.what(), 0, {}};
  }
  RemoveScratchFiles(program, env.dir);
  outcome.notes = EndOfProgramLines(program);
  return outcome;
}

int Run(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::cerr << line.error << '\n';
    return 2;
  }
  switch (line.mode) {
    case Mode::kHelp:
      std::cout << kHelp;
      return 0;
    case Mode::kVersion:
      std::cout << "kestonb " << common::kVersion << '\n';
      return 0;
    case Mode::kBatch:
    case Mode::kResume:
    case Mode::kSession:
      break;
  }

  // A file-size limit makes a write fail (EFBIG) and the step refuse, instead
  // of ending the program in the middle of a file.
  std::signal(SIGXFSZ, SIG_IGN);
  common::InstallInterruptHandlers();

  const common::SystemClock clock;
  if (line.mode == Mode::kBatch) {
    const BatchEnd end = RunBatch(line.plans, ".", clock, std::cerr);
    std::cerr.flush();
    if (end.signal != 0) common::EndBySignal(end.signal);
    return end.status;
  }

  // Nothing is read, shown or deleted before the command line is known good.
  const std::string& short_name = line.short_name;
  if (line.mode == Mode::kSession && !short_name.empty() && !IsValidShortName(short_name, ".")) {
    std::cerr << "INVALID SHORT NAME ON THE COMMAND LINE: " << short_name << '\n';
    return 2;
  }

  auto program = std::make_unique<Program>();
  std::string error, table;
  if (common::ReadWholeFile(".", common::kNormalTableName, table, error) != common::OpenStatus::kOk ||
      !common::ParseNormalTable(common::kNormalTableName, table, program->normal, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  program->tntable_sha256 = record::Sha256Hex(table);
  program->area.short_name = short_name;

  if (line.mode == Mode::kResume) {
    const ResumeOutcome resumed = ResumeArea(*program, ".", short_name);
    if (!resumed.ok) {
      std::cerr << resumed.line << '\n';
      return resumed.status;
    }
  }

  const char* printer = std::getenv("KESTON_PRINTER");
  const std::string printer_command = printer == nullptr ? "" : printer;

  // A terminal that cannot place the cursor (TERM unset, unknown or dumb) gets
  // the line mode of a session file; the terminal's echo ends each answer.
  bool line_mode = !isatty(STDIN_FILENO);
  if (std::string terminal; !line_mode && !common::TerminalCanPlaceCursor(&terminal)) {
    std::cerr << "kestonb: terminal '" << terminal
              << "' cannot place the cursor; using line mode\n";
    line_mode = true;
  }
  if (line_mode) {
    common::PlainConsole console(std::cin, std::cout);
    Env env{console, clock, ".", printer_command};
    const Outcome outcome = RunSession(*program, env);
    console.Flush();
    return Finish(outcome);
  }

  Outcome outcome;
  try {
    common::CursesConsole console;
    Env env{console, clock, ".", printer_command};
    outcome = RunSession(*program, env);
    console.End();                           // before the message, so that it stays on the terminal
  } catch (const common::ProgramEnd& end) {  // the terminal could not be used
    outcome = {end.status, end.what(), 0, {}};
  } catch (const common::Interrupted& interrupted) {  // while waiting for a larger window
    outcome.signal = interrupted.signal;
  }
  return Finish(outcome);
}

}  // namespace assess
