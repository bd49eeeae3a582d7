#pragma once
// Prompts and answer parsing, shared by both programs.
//
// A prompt writes its text (plus "? " in the question-mark form), reads one
// line and, unless in the stay-on-line form, moves to the next line. The answer
// is split into comma-separated items. A bad answer writes a line end,
// "Redo from start" and a line end (an item out of range writes a line end and
// "Overflow" first) and the prompt is repeated. End of input ends the program
// (ProgramEnd, status 1, "END OF INPUT"). An answer longer than 255 characters
// or holding a NUL byte is refused like any unreadable answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"

namespace common {

struct PromptForm {
  bool question_mark = false;
  bool stay_on_line = false;
};

/// Outcome of parsing one answer line.
enum class ParseStatus { kOk, kRedo, kOverflow };

/// Parses `count` whole numbers in [lo, hi] from one answer line.
ParseStatus ParseWholeItems(std::string_view line, int count, std::int64_t lo, std::int64_t hi,
                            std::vector<std::int64_t>& values);
/// Parses one text item.
ParseStatus ParseTextItem(std::string_view line, std::string& value);

std::int16_t PromptInt16(Console& con, std::string_view text, PromptForm form = {});
std::int32_t PromptInt32(Console& con, std::string_view text, PromptForm form = {});
std::vector<std::int16_t> PromptInt16List(Console& con, std::string_view text, int count,
                                          PromptForm form = {});
std::string PromptText(Console& con, std::string_view text, PromptForm form = {});

/// Waits for a key; at end of input ends the program like a prompt does.
void WaitKeyOrEnd(Console& con);

}  // namespace common
