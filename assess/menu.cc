#include "assess/menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/command_shell.h"
#include "assess/printing.h"
#include "assess/record_keeping.h"
#include "assess/refusal.h"
#include "assess/run_model.h"
#include "assess/totals_add.h"
#include "common/control_escape.h"
#include "common/file_open.h"
#include "common/prompt.h"

namespace assess {
namespace {

using common::Console;
using common::FrameChar;

// The semicolons in these screen texts (option 7, the disclaimer, the refusal
// of options 2 to 5) are the classic program's own, kept verbatim because
// users and their session scripts rely on the texts.
constexpr const char* kOptions[] = {
    "  1  -  START ASSESSMENT FOR A NEW AREA",
    "  2  -  RUN A MODEL",
    "  3  -  PRINT MODEL RESULTS",
    "  4  -  ADD THE RESULTS OF A MODEL TO TOTALS FOR THE AREA",
    "  5  -  PRINT AREA TOTALS (AS CREATED IN OPTION 4)",
    "  6  -  PRINT A LIST OF ALL MODELS",
    "  7  -  ISSUE DOS COMMANDS AND STAY IN; KESTONB; ",
    "  8  -  EXIT TO DOS",
};

void DrawScreenFrame(Console& con) { DrawFrame(con, 5, 75, 2, 24); }

void Exit(const Program& program, Env& env) {
  // A missing scratch file, or no short name, is not an error. The short name
  // may come from the command line alone; the areas started are all removed,
  // each once.
  if (!program.area.short_name.empty()) {
    const std::string scratch = AreaFiles(program.area.short_name).scratch();
    if (std::find(program.scratch_files.begin(), program.scratch_files.end(), scratch) ==
        program.scratch_files.end()) {
      env.files.Remove(PathIn(env.dir, scratch));
    }
  }
  RemoveScratchFiles(program, env.dir, env.files);
  env.console.Clear();
}

}  // namespace

void DrawFrame(Console& con, int left, int right, int top, int bottom) {
  con.PutFrame(top, left, FrameChar::kTopLeft);
  con.PutFrame(top, right, FrameChar::kTopRight);
  con.PutFrame(bottom, left, FrameChar::kBottomLeft);
  con.PutFrame(bottom, right, FrameChar::kBottomRight);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    con.PutFrame(row, left, FrameChar::kVertical);
    con.PutFrame(row, right, FrameChar::kVertical);
  }
  for (int col = left + 1; col <= right - 1; ++col) {
    con.PutFrame(top, col, FrameChar::kHorizontal);
    con.PutFrame(bottom, col, FrameChar::kHorizontal);
  }
}

void ShowDisclaimer(Env& env) {
  Console& con = env.console;
  if (!con.SetColors(15, 1)) con.SetColors(7, 0);
  con.Clear();
  DrawScreenFrame(con);
  con.Locate(6, 23);
  con.WriteLine("          K  E  S  T  O  N  ");
  con.Locate(16, 23);
  con.WriteLine("      Norvale");
  con.Locate(19, 23);
  con.WriteLine("           DISCLAIMER          ");
  con.Locate(21, 10);
  con.Write("Although program tests have been made, no guarantee (expressed");
  con.Locate(22, 10);
  con.Write("or implied) is made by the author; regarding; program; correctness, ");
  con.Locate(23, 10);
  con.WriteLine("accuracy, or proper execution on all; computer; systems.; ");
  con.Pause(2);
}

void DrawMenu(const Program& program, Console& con) {
  con.Clear();
  DrawScreenFrame(con);
  con.Locate(3, 40);
  con.Write(program.area.short_name);
  // The texts may come from a record someone handed over: no control
  // character of theirs reaches the terminal.
  con.Locate(4, 40);
  con.Write(common::EscapeControls(program.area.area_name, common::StrayBytes::kKept));
  con.Locate(5, 40);
  con.Write(common::EscapeControls(program.area.requester, common::StrayBytes::kKept));
  con.Locate(7, 10);
  con.Write("  K  E  S  T  O  N");
  for (int i = 0; i < 8; ++i) {
    con.Locate(10 + i, 10);
    con.Write(kOptions[i]);
  }
}

void MenuLoop(Program& program, Env& env) {
  Console& con = env.console;
  for (;;) {
    DrawMenu(program, con);
    con.Locate(20, 10);
    const int choice = common::PromptInt16(con, "  ENTER CHOICE BY NUMBER: ");
    if (choice >= 2 && choice <= 5 && !program.area.started) {
      // "2 - 6" is the classic text, kept verbatim; option 6 needs no area.
      std::vector<std::string> lines = {"You must START an area before using; options; 2 - 6; "};
      // The area named on the command line may live on in its record.
      const std::string& name = program.area.short_name;
      std::string found;
      if (!name.empty() &&
          common::FindFile(env.dir, AreaFiles(name).record(), found) == common::OpenStatus::kOk) {
        lines.push_back("AREA " + name + " HAS A RECORD - START kestonb --resume " + name);
      }
      ShowRefusal(con, lines);
      continue;
    }
    switch (choice) {
      case 1:
        if (StartArea(program, env)) program.area.started = true;
        break;
      case 2:
        RunModel(program, env);
        break;
      case 3:
        PrintModelResults(program, env);
        break;
      case 4:
        AddRunToTotals(program, env);
        break;
      case 5:
        PrintAreaTotals(program, env);
        break;
      case 6:
        PrintModelList(program, env);
        break;
      case 7:
        CommandShell(env);
        break;
      case 8:
        Exit(program, env);
        return;
      default:
        con.Bell();
        break;
    }
  }
}

}  // namespace assess
