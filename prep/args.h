#pragma once
// The command-line tail of gtprep: "<model number> <report file name>".
//
// The tail is the text after the program name with leading blanks removed and
// letters a-z turned into capitals. Tokens are runs of characters holding
// neither a blank nor a comma; runs of blanks and commas separate them. The
// first token read as a number and rounded (halves to even) is the model
// number, the second the report file name; further tokens are ignored.

#include <string>
#include <string_view>
#include <vector>

namespace prep {

/// The tail as the program sees it: the arguments after the program name
/// joined by single blanks, leading blanks removed, a-z in capitals.
std::string CommandTail(const std::vector<std::string>& arguments);

/// The first `slots` tokens of `tail`; the first empty token ends the
/// splitting and the later slots stay empty.
std::vector<std::string> SplitTokens(std::string_view tail, int slots);

struct TailAnswers {
  int model_number = 0;
  std::string report_name;
};

/// Reads a non-empty tail. A first token that is not a number gives model 0.
/// false when the model number lies outside -32768..32767 (the failure
/// "Overflow").
bool ParseTail(std::string_view tail, TailAnswers& answers);

}  // namespace prep
