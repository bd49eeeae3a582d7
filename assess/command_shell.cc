#include "assess/command_shell.h"

#include <unistd.h>

#include "assess/shell_process.h"
#include "common/failure.h"
#include "common/prompt.h"

namespace assess {

void CommandShell(Env& env) {
  common::Console& con = env.console;
  for (;;) {
    con.Clear();
    con.WriteLine("ENTER DOS COMMAND FOLLOWED BY A RETURN(RETURN ONLY TO EXIT)");
    const std::string command = common::PromptText(con, "", {.question_mark = true});
    if (command.empty()) return;
    // Our output comes before the command's; the screen is handed back after
    // the key wait, so the command's output can be read.
    con.Flush();
    con.Suspend();
    {
      IgnoreQuit ignore;
      ChildProcess child;
      // A command must not read the lines of a session file; on a terminal
      // (in line mode too) it may read the keyboard.
      const bool session_file = con.IsPlain() && isatty(STDIN_FILENO) != 1;
      if (StartShell(command, session_file ? ChildInput::kNull : ChildInput::kInherit, child)) {
        WaitShell(child);
      }
    }
    con.WriteLine("HIT ANY KEY TO CONTINUE");
    const bool key = con.WaitKey();
    con.Resume();
    if (!key) throw common::ProgramEnd(1, common::kEndOfInput);
  }
}

}  // namespace assess
