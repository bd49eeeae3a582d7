/*
 * Turns the program's arguments into a request, or into a model number and a report file name.
 * ReadRequest works on the arguments as typed and looks for options, while ParseTail and TailHint
 * take a tail such as CommandTail builds. These three share SplitTokens, so they agree on where a
 * token ends.
 */
#include "prep/args.h"

#include <algorithm>

#include "common/command_tail.h"
#include "common/number_text.h"

namespace prep {
namespace {

bool IsDelimiter(char c) { return c == ' ' || c == ','; }

}  // namespace

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail = common::CommandLineTail(arguments);
  // For a tail of blanks alone the search gives npos, which min cuts to the size, so the whole
  // text goes. A leading comma stays.
  tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  return common::UpperCaseAscii(std::move(tail));
}

std::vector<std::string> SplitTokens(std::string_view tail, int slots) {
  std::vector<std::string> tokens(static_cast<std::size_t>(slots));
  std::string_view rest = tail;
  for (int slot = 0; slot < slots; ++slot) {
    std::size_t start = 0;
    while (start < rest.size() && IsDelimiter(rest[start])) ++start;
    if (start == rest.size()) break;  // empty token: the later slots stay empty
    std::size_t end = start;
    while (end < rest.size() && !IsDelimiter(rest[end])) ++end;
    tokens[static_cast<std::size_t>(slot)].assign(rest.substr(start, end - start));
    // The rest begins at the delimiter that ended the token; the next round skips it.
    rest = rest.substr(end);
  }
  return tokens;
}

Request ReadRequest(const std::vector<std::string>& arguments, std::string* err) {
  // The tokens as typed: the tail before its letters become capitals.
  std::string typed;
  // Joining before splitting means argument borders do not matter: the one argument "-x,rep" gives
  // the tokens -x and rep.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) typed += ' ';
    typed += arguments[i];
  }
  const std::vector<std::string> tokens = SplitTokens(typed, 2);
  const std::string& first = tokens[0];
  // A number prefix is enough, so "-3x" goes on to prepare. `err` is written on usage errors only.
  if (first.empty() || first[0] != '-' || common::NumberPrefixLength(first) > 0) {
    return Request::kPrepare;
  }
  if (first == "--help" || first == "--version") {
    if (tokens[1].empty()) return first == "--help" ? Request::kHelp : Request::kVersion;
    *err = "gtprep: unexpected argument " + tokens[1] + " (see gtprep --help)";
    return Request::kUsageError;
  }
  *err = "gtprep: unknown option " + first + " (see gtprep --help)";
  return Request::kUsageError;
}

std::string TailHint(std::string_view tail) {
  const std::vector<std::string> tokens = SplitTokens(tail, 3);
  const std::string& first = tokens[0];
  const std::size_t len = common::NumberPrefixLength(first);
  std::string notes;
  const auto note = [&notes](const std::string& text) {
    notes += (notes.empty() ? "" : ", ") + text;
  };
  if (len == 0) note(first + " is not a number");
  // For "17X" the prefix length is 2, which gives "17X read as 17".
  if (len > 0 && len < first.size()) note(first + " read as " + first.substr(0, len));
  if (tokens[1].empty()) note("no report file name");
  if (!tokens[2].empty()) note("the tokens from " + tokens[2] + " on are ignored");
  if (notes.empty()) return "";
  // Reading the tail again through ParseTail makes the hint show the values that the run itself
  // gets.
  TailAnswers answers;
  if (!ParseTail(tail, answers)) return "";  // the run fails with Overflow instead
  return "gtprep: read as model " + std::to_string(answers.model_number) + ", report \"" +
         answers.report_name + "\" (" + notes + "; see gtprep --help)";
}

bool ParseTail(std::string_view tail, TailAnswers& answers) {
  const std::vector<std::string> tokens = SplitTokens(tail, 2);
  const std::string_view first = tokens[0];
  const std::size_t len = common::NumberPrefixLength(first);
  int model = 0;
  if (len > 0) {
    // Only the prefix is converted, and the range check comes before `answers` is touched, so a
    // failure leaves it unchanged.
    const auto whole = common::NumberToWhole(first.substr(0, len), -32768, 32767);
    if (!whole) return false;
    model = static_cast<int>(*whole);
  }
  answers.model_number = model;
  answers.report_name = tokens[1];
  return true;
}

}  // namespace prep
