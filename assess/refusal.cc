/*
 * Writes the lines from the top and the prompt at a fixed row, leaving room for 23 unwrapped
 * lines.
 */
#include "assess/refusal.h"

#include "common/prompt.h"

namespace assess {

void ShowRefusal(common::Console& con, const std::vector<std::string>& lines) {
  con.Clear();
  for (const std::string& line : lines) con.WriteLine(line);
  con.Locate(24, 1);
  con.Write("Press any key to continue.");
  common::WaitKeyOrEnd(con);
}

}  // namespace assess
