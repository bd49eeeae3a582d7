#pragma once
// Menu options 3, 5 and 6: copying a printout or the list of models to the
// printer, line by line, each line followed by CR LF (form feeds pass through).
//
// The printer is a command line that receives the text on its standard input:
// Env.printer (from KESTON_PRINTER), else "lp" when it is on the PATH.

#include <string>
#include <string_view>

#include "assess/state.h"

namespace assess {

enum class PrintStatus { kOk, kNoPrinter, kFailed };

/// The printer command to use: `setting` when not empty, else "lp" when an
/// executable lp is on `path` (a PATH-style list), else empty.
std::string PrinterCommand(const std::string& setting, const char* path);

/// The bytes sent to the printer for a text file: every line (LF, CR LF or CR
/// ended; a last line without one counts) followed by CR LF.
std::string PrinterText(std::string_view contents);

/// Sends `contents` to the printer command. kNoPrinter when there is none;
/// kFailed when it cannot start, stops reading early, exits non-zero or was
/// given a SIGINT (assess/shell_process.h).
PrintStatus SendToPrinter(const std::string& command, std::string_view contents);

void PrintModelResults(Program& program, Env& env);  // option 3
void PrintAreaTotals(Program& program, Env& env);    // option 5
void PrintModelList(Program& program, Env& env);     // option 6

}  // namespace assess
