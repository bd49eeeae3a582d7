// Fuzzes console answers through the real prompts on the plain stream: the
// input is one answer line (a line end in it makes more lines), tried at each
// prompt type, followed by a valid answer so that every prompt must end; then
// the same line at each answer of the run-a-model dialogue and at the short
// name and iteration answers of starting an area.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assess/area.h"
#include "assess/run_dialogue.h"
#include "assess/state.h"
#include "common/clock.h"
#include "common/console_plain.h"
#include "common/failure.h"
#include "common/prompt.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Runs `ask` on a plain console reading `script`; the output in `out`. false
// when the script ran out ("END OF INPUT"), which only `may_end` allows: a
// single prompt always gets a valid answer after the line.
bool OnScript(const std::string& script, std::string& out,
              const std::function<void(common::Console&)>& ask, bool may_end = false) {
  std::istringstream in(script);
  std::ostringstream shown;
  common::PlainConsole console(in, shown);
  bool ended = false;
  try {
    ask(console);
  } catch (const common::ProgramEnd& end) {
    if (!may_end || end.status != 1 || std::string(end.what()) != "END OF INPUT") __builtin_trap();
    ended = true;
  }
  out = shown.str();
  return !ended;
}

// The answer the plain stream reads from the first line of `input` + LF.
std::string FirstLine(std::string_view input) {
  std::string line(input.substr(0, input.find('\n')));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// A whole-number prompt of `count` items in [lo, hi]: the result is the
// parse of the first line when it is good, else the fallback after a redo.
void WholePrompt(std::string_view input, int count, std::int64_t lo, std::int64_t hi,
                 const std::function<std::vector<std::int64_t>(common::Console&)>& ask) {
  std::string fallback = "7";
  for (int k = 1; k < count; ++k) fallback += ",7";
  std::vector<std::int64_t> got;
  std::string out;
  OnScript(std::string(input) + "\n" + fallback + "\n", out,
           [&](common::Console& con) { got = ask(con); });
  if (static_cast<int>(got.size()) != count) __builtin_trap();
  for (std::int64_t v : got)
    if (v < lo || v > hi) __builtin_trap();
  if (input.find('\n') != std::string_view::npos) return;  // several lines
  std::vector<std::int64_t> parsed;
  const common::ParseStatus status =
      common::ParseWholeItems(FirstLine(input), count, lo, hi, parsed);
  if (status == common::ParseStatus::kOk) {
    if (parsed != got || out.find("Redo from start") != std::string::npos) __builtin_trap();
  } else {
    if (got != std::vector<std::int64_t>(static_cast<std::size_t>(count), 7)) __builtin_trap();
    if (out.find("Redo from start") == std::string::npos) __builtin_trap();
    if ((status == common::ParseStatus::kOverflow) != (out.find("Overflow") != std::string::npos))
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OneThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::WorkDir dir;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::int64_t kMin16 = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t kMax16 = std::numeric_limits<std::int16_t>::max();
  constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

  WholePrompt(input, 1, kMin16, kMax16, [](common::Console& con) {
    return std::vector<std::int64_t>{common::PromptInt16(con, "N: ")};
  });
  WholePrompt(input, 1, kMin32, kMax32, [](common::Console& con) {
    return std::vector<std::int64_t>{common::PromptInt32(con, "", {.question_mark = true})};
  });
  for (int count : {3, 5, 9}) {
    WholePrompt(input, count, kMin16, kMax16, [count](common::Console& con) {
      std::vector<std::int64_t> wide;
      for (std::int16_t v : common::PromptInt16List(con, "", count, {.question_mark = true}))
        wide.push_back(v);
      return wide;
    });
  }
  std::string text, out;
  OnScript(std::string(input) + "\nx\n", out,
           [&](common::Console& con) { text = common::PromptText(con, "T: "); });
  if (input.find('\n') == std::string_view::npos) {
    std::string parsed;
    const bool ok = common::ParseTextItem(FirstLine(input), parsed) == common::ParseStatus::kOk;
    if (text != (ok ? parsed : std::string("x"))) __builtin_trap();
  }

  // The run-a-model dialogue with the line at each of its answers.
  const std::string line(input);
  const std::string scripts[] = {
      line + "\n7\n3\n1,2,3\n\n12345\n",      "7\n" + line + "\n3\n1,2,3\n\n12345\n",
      "7\n3\n" + line + "\n1,2,3\n\n12345\n", "7\n3\n1,2,3\n" + line + "\n\n12345\n",
      "7\n3\n1,2,3\n\n" + line + "\n12345\n",
  };
  for (const std::string& script : scripts) {
    assess::RunAnswers answers;
    if (!OnScript(
            script, out, [&](common::Console& con) { answers = assess::AskRunSettings(con, true); },
            true)) {
      continue;  // the line took the place of several answers
    }
    if (answers.model_number < 1 || answers.model_number > 99) __builtin_trap();
    if (answers.num_quantiles != 3 && answers.num_quantiles != 5 && answers.num_quantiles != 9)
      __builtin_trap();
    if (!answers.seed || *answers.seed < 1 || *answers.seed > 2147483646) __builtin_trap();
    if (answers.p0 && !(*answers.p0 >= 0.0f && *answers.p0 <= 1.0f)) __builtin_trap();
  }

  // Starting an area: the line as the short name, then as the iteration count.
  const common::FixedClock clock({1994, 3, 3}, 0);
  for (const std::string& script : {line + "\nA\n1\nR\nF\n", "A\n" + line + "\nR\nF\nG\nH\n"}) {
    dir.Empty();
    assess::Program program;
    if (!OnScript(
            script, out,
            [&](common::Console& con) {
              assess::Env env{con, clock, dir.path(), ""};
              assess::StartArea(program, env);
            },
            true)) {
      continue;
    }
    const int n = program.area.iterations;
    if (n < 1 || n > 4999 || !assess::IsValidShortName(program.area.short_name, dir.path()))
      __builtin_trap();
  }
  return 0;
}
