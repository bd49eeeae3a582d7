#pragma once
// The command-line tail of gtprep: "<model number> <report file name>".
//
// The tail is the text after the program name with leading blanks removed and
// letters a-z turned into capitals. Tokens are runs of characters holding
// neither a blank nor a comma; runs of blanks and commas separate them. The
// first token read as a number and rounded (halves to even) is the model
// number, the second the report file name; further tokens are ignored.
//
// Besides: "--help" or "--version" as the only token, and usage errors when
// the first token begins with "-" and does not begin with a number (a model
// number may be negative: "-3" is model -3).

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

enum class Request { kPrepare, kHelp, kVersion, kUsageError };

/// What the arguments after the program name ask for. A kUsageError comes
/// with its line for standard error in `err`, naming the token as typed:
/// "gtprep: unknown option -x (see gtprep --help)", or "gtprep: unexpected
/// argument X (see gtprep --help)" after --help or --version.
Request ReadRequest(const std::vector<std::string>& arguments, std::string* err);

struct TailAnswers {
  int model_number = 0;
  std::string report_name;
};

/// One line for standard error when the classic reading of a non-empty tail
/// may surprise: a first token that is not a number (model 0), a number
/// followed by other characters, no report file name, or tokens past the
/// second (ignored). Empty when the tail reads as typed.
std::string TailHint(std::string_view tail);

/// Reads a non-empty tail. A first token that is not a number gives model 0.
/// false when the model number lies outside -32768..32767 (the failure
/// "Overflow").
bool ParseTail(std::string_view tail, TailAnswers& answers);

}  // namespace prep
