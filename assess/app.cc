/*
 * Leads from the command line to the exit status. Run settles help, version and batch requests
 * itself. For a menu session it fills one Program with the normal table and, on a resume, the
 * area's record, then passes the console runner a callback that builds an Env around the given
 * console and calls RunSession. The Outcome travels back through the runner to Finish, which turns
 * it into messages, a signal or a status.
 */
#include "assess/app.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/batch.h"
#include "assess/command_line.h"
#include "assess/menu.h"
#include "assess/program_end.h"
#include "assess/record_keeping.h"
#include "assess/resume.h"
#include "assess/silent_console.h"
#include "common/interrupt.h"
#include "common/version.h"

namespace assess {
namespace {

constexpr const char* kHelp =
    "Usage: kestonb [SHORT]\n"
    "       kestonb --resume SHORT [--tract-id ID]\n"
    "       kestonb --batch PLAN...\n"
    "       kestonb --help\n"
    "       kestonb --version\n"
    "\n"
    "KESTON assessment program: start assessment areas, run deposit models,\n"
    "add their results to the area totals and print the results.\n"
    "Run it in the folder that holds TNTABLE.DAT, KESTON.HLP and the models.\n"
    "SHORT (1 to 8 letters, digits, _ or -) is shown on the menu; it only\n"
    "sets the name. --resume SHORT opens the area SHORT as its record SHORT.db\n"
    "holds it after its last change (option 1 starts an area and its record;\n"
    "the files of an area started again are kept as numbered backups\n"
    "NAME.~N~). --tract-id ID records the area's tract id, which joins it to\n"
    "its polygon on a map and stands in every row of kestonr's exports.\n"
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
  // Both stdio and iostream buffers are emptied first: output precedes the notes on standard
  // error, and a process ended by a signal would lose what is still buffered.
  std::fflush(stdout);
  std::cout.flush();
  for (const std::string& note : outcome.notes) std::cerr << note << '\n';
  // A signal outranks the message and the status: the notes are still printed, but neither of the
  // other two is used.
  if (outcome.signal != 0) common::EndBySignal(outcome.signal);
  // One that came on the way out ends the program by it too.
  if (common::PendingSignal() != 0) common::EndBySignal(common::PendingSignal());
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.status;
}

}  // namespace

Outcome RunSession(Program& program, Env& env) {
  return EndProgram(program, env.dir, [&] {
    ShowDisclaimer(env);
    MenuLoop(program, env);
    return 0;
  });
}

int Run(int argc, char** argv, ConsoleRunner run_on_console) {
  // Starting at argv + 1 leaves out the program name, so argc must be at least 1; `kestonb --batch
  // a b` has argc 4 and gives three strings.
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::cerr << line.error << '\n';
    return 2;
  }
  // Help and version return before signal handling changes and before TNTABLE.DAT is needed, so
  // they work in any folder.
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
  // An empty name passes because SHORT is optional in a session; a nine-letter name, or one that
  // is already a directory here, ends with status 2. A resume leaves its name to ResumeArea.
  if (line.mode == Mode::kSession && !short_name.empty() && !IsValidShortName(short_name, ".")) {
    std::cerr << "INVALID SHORT NAME ON THE COMMAND LINE: " << short_name << '\n';
    return 2;
  }

  auto program = std::make_unique<Program>();
  NormalTableFile table;
  std::string error;
  if (!LoadNormalTable(".", &table, &error)) {
    std::cerr << error << '\n';
    return 1;
  }
  UseNormalTable(table, *program);
  // Sets the name only; area.started is untouched, so no area is opened and no lock taken here.
  program->area.short_name = short_name;

  if (line.mode == Mode::kResume) {
    const StepResult resumed = ResumeArea(*program, ".", short_name);
    if (!resumed.ok) {
      std::cerr << resumed.line << '\n';
      return resumed.status;
    }
    for (const std::string& note : resumed.notes) std::cerr << note << '\n';
    if (line.tract_id) {
      // Recorded like any change of the area, before the menu appears.
      SilentConsole quiet;
      Env env{quiet, clock, ".", ""};
      const std::string problem = RecordTractId(
          *program, env, AreaFiles(program->area.short_name).record(), *line.tract_id);
      if (!problem.empty()) {
        std::cerr << problem << '\n';
        return 1;
      }
    }
  }

  // getenv returns null for an unset variable, which must not reach a std::string; unset and empty
  // therefore look alike to the session.
  const char* printer = std::getenv("KESTON_PRINTER");
  const std::string printer_command = printer == nullptr ? "" : printer;

  // The callback captures locals of Run by reference, so the runner must call it before returning
  // and not keep it.
  return Finish(run_on_console([&](common::Console& console) {
    Env env{console, clock, ".", printer_command};
    return RunSession(*program, env);
  }));
}

}  // namespace assess
