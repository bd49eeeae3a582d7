// Fuzzes the batch plan reader: every problem is one "plan.toml:LINE:COLUMN: "
// line, an accepted plan holds only values a run can take, and a p0 read from
// its digits is within one step of toml++'s double rounded to a float (the
// digits were found where toml++ read them).
#include <toml++/toml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assess/area.h"
#include "assess/plan.h"
#include "assess/stream_seed.h"

namespace {

// Steps `i` over the prefix, then twice over a run of digits and its colon. "plan.toml:12:5: x"
// passes; "plan.toml::5: x" fails, as the first number is empty (`i == start`).
bool IsPlaceLine(const std::string& line) {
  std::size_t i = std::string_view("plan.toml:").size();
  if (line.compare(0, i, "plan.toml:") != 0) return false;
  for (int field = 0; field < 2; ++field) {
    const std::size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == start || i >= line.size() || line[i] != ':') return false;
    ++i;
  }
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  return line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Accepts at most 255 bytes on one line, with no blank at either end. A double quote is refused
// only as the first character.
bool IsText(const std::string& text) {
  if (text.size() > 255 || text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return false;
  // Must come before front() and back(), which need at least one character.
  if (text.empty()) return true;
  const char first = text.front(), last = text.back();
  return first != ' ' && first != '\t' && first != '"' && last != ' ' && last != '\t';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  assess::Plan plan;
  std::vector<std::string> problems;
  const bool ok = assess::ParsePlan("plan.toml", text, plan, problems);
  if (ok != problems.empty()) __builtin_trap();
  for (const std::string& line : problems)
    if (!IsPlaceLine(line)) __builtin_trap();
  if (!ok) return 0;

  const assess::PlanArea& area = plan.area;
  if (!assess::IsShortNameText(area.short_name)) __builtin_trap();
  if (area.iterations < 1 || area.iterations > 4999) __builtin_trap();
  if (area.seed < 1 || area.seed > 2147483646) __builtin_trap();
  if (!IsText(area.requested_by) || !IsText(area.area_name)) __builtin_trap();
  // A plan that gives a stream must also carry the seed derived from it, so the two cannot
  // disagree.
  if (area.stream && (!assess::IsValidStreamSeed(*area.stream) ||
                      assess::StreamStart(*area.stream) != area.seed)) {
    __builtin_trap();
  }
  for (const assess::PlanRun& run : plan.runs) {
    if (run.model < 1 || run.model > 99) __builtin_trap();
    const std::size_t n = run.quantiles.size();
    if (n != 3 && n != 5 && n != 9) __builtin_trap();
    for (std::size_t i = 0; i < n; ++i) {
      if (run.quantiles[i] < 0 || run.quantiles[i] > 499) __builtin_trap();
      // Equal neighbours are allowed: 1,1,2 passes, while 2,1 traps.
      if (i > 0 && run.quantiles[i] < run.quantiles[i - 1]) __builtin_trap();
    }
    // Written as a negated range so that NaN, which fails both comparisons, traps too.
    if (run.p0 && !(*run.p0 >= 0.0f && *run.p0 <= 1.0f)) __builtin_trap();
  }

  // A second parse of the same text gives the reference values. Entry i of plan.runs is compared
  // with entry i of the "run" array, so the reader must keep file order. `runs` is null when there
  // is no such array, and is dereferenced only if plan.runs has an entry.
  const toml::table root = toml::parse(text);
  const toml::array* runs = root["run"].as_array();
  for (std::size_t i = 0; i < plan.runs.size(); ++i) {
    const std::optional<float>& p0 = plan.runs[i].p0;
    const std::optional<double> wide = (*(*runs)[i].as_table())["p0"].value<double>();
    if (p0.has_value() != wide.has_value()) __builtin_trap();
    if (!p0) continue;
    const float rounded = static_cast<float>(*wide);
    // Going from digits to double to float rounds twice, so it may land one float away from a
    // direct conversion. The targets 2 and -1 lie outside [0, 1], so even a p0 of exactly 1 or 0
    // has a neighbour on both sides.
    if (*p0 != rounded && std::nextafter(*p0, 2.0f) != rounded &&
        std::nextafter(*p0, -1.0f) != rounded) {
      __builtin_trap();
    }
  }
  return 0;
}
