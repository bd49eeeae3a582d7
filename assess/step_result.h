#pragma once
// How a step of the program's work ended: done, or refused with its line and
// the state as before. A menu step shows the refusal and goes on; a step the
// program cannot go on without (resuming an area) ends it with `status`.

#include <string>
#include <utility>
#include <vector>

namespace assess {

/// `record_problem` is the line of a record write that failed in a step
/// that was done.
struct StepResult {
  bool ok = true;
  std::string line;                ///< the refusal's last line
  std::vector<std::string> lines;  ///< every line of the refusal screen
  std::string record_problem;
  /// Lines for standard error of a step that was done (a record upgraded).
  std::vector<std::string> notes;
  /// The exit status when the refusal ends the program: 2 when it came
  /// before anything changed, 1 after.
  int status = 0;

  static StepResult Refused(std::string refusal) { return Refused(1, std::move(refusal)); }
  static StepResult Refused(int status, std::string refusal) {
    StepResult result;
    result.ok = false;
    result.status = status;
    result.line = refusal;
    result.lines = {std::move(refusal)};
    return result;
  }
};

}  // namespace assess
