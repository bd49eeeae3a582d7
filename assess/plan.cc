/*
 * Turns the TOML text of a plan into a Plan and gathers what is wrong with it as messages in order
 * of place. ParseProblems looks for too many run headers, then parses with toml++ and lets
 * PlanReader walk the tables; FileProblems checks the short name and the models against the
 * folder. A failed check adds a Problem and reading goes on where it can, so one attempt shows
 * many problems together. AppendSorted orders them and makes the text. A plan with problems may be
 * partly filled, so callers must go by the returned bool.
 */
#include "assess/plan.h"

#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <utility>

#include "assess/area.h"
#include "assess/area_files.h"
#include "assess/area_state.h"
#include "assess/model_params.h"
#include "assess/stream_seed.h"
#include "common/console.h"
#include "common/file_open.h"
#include "common/limits.h"
#include "common/number_text.h"
#include "common/tract_id.h"
#include "engine/deposit_count.h"

namespace assess {
namespace {

// Bounds a run's model number both in the parse and in FileProblems, which skips runs outside it.
constexpr int kLargestModel = 99;

// A finding kept apart from its place, so that findings can be sorted by line and column before
// PlanMessage makes text of them.
struct Problem {
  PlanPlace place;
  std::string message;
};

PlanPlace PlaceOf(const toml::source_position& position) {
  return {static_cast<int>(position.line), static_cast<int>(position.column)};
}

PlanPlace PlaceOf(const toml::node& node) { return PlaceOf(node.source().begin); }

std::string Plain(std::int64_t value) { return std::to_string(value); }

// Shared by the header scan and by ReadRuns, so that both ways of writing runs get the same
// message.
std::string TooManyRuns() {
  return "run: more than " + Plain(static_cast<std::int64_t>(kMaxPlanRuns)) +
         " runs; a plan holds at most " + Plain(static_cast<std::int64_t>(kMaxPlanRuns));
}

// Control characters as escapes, so that a message stays one line.
std::string OneLine(std::string_view text, bool escape_quotes) {
  std::string out;
  for (const char c : text) {
    // As an unsigned value a byte from 0x80 up is not taken for a control character, so UTF-8 text
    // passes through unchanged.
    const unsigned char u = static_cast<unsigned char>(c);
    // Quotes and backslashes need escaping only where the result is itself put between quotes, as
    // Quoted does.
    if (escape_quotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// A key or text as it can be shown in a message: quoted, TOML's escapes.
std::string Quoted(std::string_view key) { return "\"" + OneLine(key, true) + "\""; }

// The exact value of grammar-checked number text as sign, significant digits
// and point position: value = 0.d1d2... x 10^point, no leading or trailing
// zero digit (no digits: the value 0).
struct ExactNumber {
  bool negative = false;
  std::string digits;
  // For 0.05 the digits are "5" and point is -1, since 0.5 x 10^-1 = 0.05.
  long point = 0;
};

// Works on the text alone, so nothing is rounded. "12.50e-1" collects the digits 1250 with two
// before the point; the exponent makes point 2 - 1 = 1 and the trailing zero goes, leaving 0.125 x
// 10^1 = 1.25. The text must have passed IsNumber, as the characters are not checked again.
ExactNumber ExactValue(std::string_view number) {
  ExactNumber exact;
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-'))
    exact.negative = number[i++] == '-';
  long before_point = 0;
  bool after_point = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      after_point = true;
    } else if (c >= '0' && c <= '9') {
      if (exact.digits.empty() && c == '0') {  // a leading zero moves the point only
        if (after_point) --exact.point;
        continue;
      }
      exact.digits += c;
      if (!after_point) ++before_point;
    } else {
      break;
    }
  }
  long exponent = 0;
  // The loop above stopped at the exponent letter, which the first step passes over.
  if (i < number.size()) {
    ++i;
    bool negative_exponent = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
      negative_exponent = number[i++] == '-';
    }
    // Beyond a few thousand the exponent no longer changes any comparison.
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 100000L);
    if (negative_exponent) exponent = -exponent;
  }
  // With no digits the search gives npos, and npos + 1 wraps to 0, so erasing from there leaves
  // the empty text empty.
  exact.digits.erase(exact.digits.find_last_not_of('0') + 1);
  exact.point += before_point + exponent;
  // Zeros written differently, such as 0.00e5, thus end in one form.
  if (exact.digits.empty()) exact.point = 0;
  return exact;
}

// -1, 0 or 1 as |value| is below, equal to or above 1.
int CompareMagnitudeWithOne(const ExactNumber& exact) {
  // The first digit is not 0, so with point 0 or less the value is below 1, as in 0.999.
  if (exact.digits.empty() || exact.point < 1) return -1;
  // One is 0.1 x 10^1. Any further digit lifts the value above it: 1.00000000001 counts as above
  // 1, even though it would round to 1 as a float.
  if (exact.point == 1 && exact.digits == "1") return 0;
  return 1;
}

// Fills the plan from the parsed tables and collects problems instead of stopping at the first. It
// keeps a view of the contents and a reference to the plan, so both must outlive it.
class PlanReader {
 public:
  PlanReader(std::string_view contents, Plan& plan) : contents_(contents), plan_(plan) {
    // toml++ counts no column for a byte order mark.
    line_starts_.push_back(contents_.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    // Each line feed starts a new line at the byte after it; Offset needs these starts to get from
    // a line number to a byte.
    for (std::size_t i = 0; i < contents_.size(); ++i)
      if (contents_[i] == '\n') line_starts_.push_back(i + 1);
  }

  // toml++ walks a table in key order, not in the order of the file, so problems are found out of
  // place order and sorted later. A plan without any run is accepted here.
  void Read(const toml::table& root) {
    bool have_area = false;
    for (auto&& [key, node] : root) {
      const std::string_view name = key.str();
      if (name == "area") {
        have_area = true;
        if (const toml::table* area = node.as_table()) {
          ReadArea(*area);
        } else {
          Add(PlaceOf(node), "area: a table [area] is needed");
        }
      } else if (name == "run") {
        ReadRuns(node);
      } else {
        const bool table = node.is_table() || node.is_array_of_tables();
        Add(PlaceOf(key.source().begin),
            std::string(table ? "unknown table " : "unknown key ") + Quoted(name));
      }
    }
    // There is no node to point at, so the message goes to the start of the file.
    if (!have_area) Add({1, 1}, "area: a table [area] is needed");
  }

  void Add(PlanPlace place, std::string message) {
    problems_.push_back({place, std::move(message)});
  }

  std::vector<Problem>& problems() { return problems_; }

 private:
  void ReadArea(const toml::table& table) {
    PlanArea& area = plan_.area;
    area.place = PlaceOf(table);
    // Keys that are left out keep the place of the table, so a later message about them still
    // points into the plan.
    area.short_name_place = area.iterations_place = area.requested_by_place = area.area_name_place =
        area.seed_place = area.tract_id_place = area.place;
    // These note that a key is present, not that its value is good; a wrong value then gets its
    // own message and is not reported as missing too.
    bool short_name = false, requested_by = false, area_name = false, seed = false;
    for (auto&& [key, node] : table) {
      const std::string_view name = key.str();
      if (name == "short_name") {
        short_name = true;
        area.short_name_place = PlaceOf(node);
        // The form of the name is tested only after ReadText has stored it, so a value of the
        // wrong type gives one message, not two.
        if (ReadText(node, "area: short_name: ", area.short_name) &&
            !IsShortNameText(area.short_name)) {
          Add(PlaceOf(node), "area: short_name: " + Quoted(area.short_name) +
                                 " cannot name an area: use 1 to 8 letters, digits, _ or -, "
                                 "not starting with -");
        }
      } else if (name == "iterations") {
        area.iterations_place = PlaceOf(node);
        std::int64_t value = 0;
        // The value goes through a 64-bit local, and the range check comes before the narrowing to
        // int.
        if (ReadInteger(node, "area: iterations: ", 1, kMaxIterations, value)) {
          area.iterations = static_cast<int>(value);
        }
      } else if (name == "requested_by") {
        requested_by = true;
        area.requested_by_place = PlaceOf(node);
        ReadText(node, "area: requested_by: ", area.requested_by);
      } else if (name == "area_name") {
        area_name = true;
        area.area_name_place = PlaceOf(node);
        ReadText(node, "area: area_name: ", area.area_name);
      } else if (name == "seed") {
        seed = true;
        area.seed_place = PlaceOf(node);
        ReadSeed(node);
      } else if (name == "resume") {
        ReadBoolean(node, "area: resume: ", area.resume);
      } else if (name == "sync") {
        std::string sync;
        if (ReadText(node, "area: sync: ", sync)) {
          if (sync == "each-step" || sync == "plan-end") {
            area.sync_each_step = sync == "each-step";
          } else {
            Add(PlaceOf(node),
                "area: sync: " + Quoted(sync) + " is neither \"plan-end\" nor \"each-step\"");
          }
        }
      } else if (name == "tract_id") {
        area.tract_id_place = PlaceOf(node);
        if (ReadText(node, "area: tract_id: ", area.tract_id)) {
          const std::string problem = common::TractIdProblem(area.tract_id);
          if (!problem.empty()) Add(PlaceOf(node), "area: tract_id: " + problem);
        }
      } else {
        Unknown("area: ", key, node);
      }
    }
    if (!short_name) Add(area.place, "area: short_name is missing");
    if (!requested_by) Add(area.place, "area: requested_by is missing");
    if (!area_name) Add(area.place, "area: area_name is missing");
    if (!seed) Add(area.place, "area: seed is missing");
  }

  // Accepts a plain integer, or a table of base, stream and streams from which StreamStart works
  // out the seed. Both forms set area.seed; the table form keeps its three parts in area.stream as
  // well.
  void ReadSeed(const toml::node& node) {
    PlanArea& area = plan_.area;
    if (node.is_integer()) {
      std::int64_t value = 0;
      if (ReadInteger(node, "area: seed: ", 1, common::kMaxSeed, value)) {
        area.seed = static_cast<std::int32_t>(value);
      }
      return;
    }
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      Add(PlaceOf(node), "area: seed: an integer or { base, stream, streams } is needed");
      return;
    }
    // The parts are gathered before any is read, because stream comes before streams in key order
    // while its range depends on streams.
    const toml::node* base = nullptr;
    const toml::node* stream = nullptr;
    const toml::node* streams = nullptr;
    for (auto&& [key, value] : *table) {
      const std::string_view name = key.str();
      if (name == "base") {
        base = &value;
      } else if (name == "stream") {
        stream = &value;
      } else if (name == "streams") {
        streams = &value;
      } else {
        Unknown("area: seed: ", key, value);
      }
    }
    record::StreamSeed seed;
    bool ok = true;
    for (const auto& [part, name] :
         {std::pair{base, "base"}, std::pair{stream, "stream"}, std::pair{streams, "streams"}}) {
      if (part == nullptr) {
        Add(PlaceOf(node), std::string("area: seed.") + name + " is missing");
        ok = false;
      }
    }
    // The read stands before "&& ok" so that it still runs after an earlier failure and reports
    // its own problem.
    if (base != nullptr)
      ok = ReadInteger(*base, "area: seed.base: ", 1, common::kMaxSeed, seed.base) && ok;
    const bool have_streams = streams != nullptr && ReadInteger(*streams, "area: seed.streams: ", 1,
                                                                kGeneratorPeriod, seed.streams);
    ok = have_streams && ok;
    if (stream != nullptr) {
      // The stream's range is known only with a valid count of streams.
      const std::int64_t last = have_streams ? seed.streams - 1 : kGeneratorPeriod - 1;
      // With streams = 4 the last stream allowed is 3, as streams count from 0. Without a valid
      // count the widest possible range is used, so a plainly wrong stream is still reported.
      ok = ReadInteger(*stream, "area: seed.stream: ", 0, last, seed.stream) && ok;
    }
    // Nothing is stored unless all three parts are good, so area.stream and area.seed belong
    // together.
    if (!ok) return;
    area.stream = seed;
    area.seed = StreamStart(seed);
  }

  void ReadRuns(const toml::node& node) {
    const toml::array* array = node.as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
      // An empty array is no run at all rather than a wrong type.
      if (array != nullptr && array->empty()) return;
      Add(PlaceOf(node), "run: an array of tables [[run]] is needed");
      return;
    }
    // RunBeyondLimit counts [[run]] headers and does not see this form. Elements count from 0, so
    // the one at kMaxPlanRuns is the first too many.
    if (array->size() > kMaxPlanRuns) {  // runs as one inline array
      Add(PlaceOf((*array)[kMaxPlanRuns]), TooManyRuns());
      return;
    }
    // The check for an array of tables above is what makes as_table give a table for each element.
    for (const toml::node& element : *array) ReadRun(*element.as_table());
  }

  // Reads one run and appends it even when it has problems. The number in its messages is the
  // count of runs so far plus one, so leaving out a bad run would shift the numbers of those after
  // it.
  void ReadRun(const toml::table& table) {
    PlanRun run;
    const std::string scope =
        "run " + Plain(static_cast<std::int64_t>(plan_.runs.size()) + 1) + ": ";
    run.place = PlaceOf(table);
    run.model_place = run.quantiles_place = run.p0_place = run.add_place = run.place;
    // quantiles says that the key is there, quantiles_ok that its counts can be used for the check
    // of p0 below.
    bool model = false, quantiles = false, quantiles_ok = false;
    for (auto&& [key, node] : table) {
      const std::string_view name = key.str();
      if (name == "model") {
        model = true;
        run.model_place = PlaceOf(node);
        std::int64_t value = 0;
        if (ReadInteger(node, scope + "model: ", 1, kLargestModel, value)) {
          run.model = static_cast<int>(value);
        }
      } else if (name == "quantiles") {
        quantiles = true;
        run.quantiles_place = PlaceOf(node);
        quantiles_ok = ReadQuantiles(node, scope, run.quantiles);
      } else if (name == "p0") {
        run.p0_place = PlaceOf(node);
        run.p0 = ReadProbability(node, scope);
      } else if (name == "add") {
        run.add_place = PlaceOf(node);
        ReadBoolean(node, scope + "add: ", run.add);
      } else {
        Unknown(scope, key, node);
      }
    }
    if (!model) Add(run.place, scope + "model is missing");
    if (!quantiles) Add(run.place, scope + "quantiles is missing");
    // This waits until the loop has ended, because p0 comes before quantiles in key order. A
    // refused p0 is unset and skips the check.
    if (quantiles_ok && run.p0) {
      // The run refuses a fixed p0 for counts whose whole mass is on 0 deposits.
      std::vector<std::int16_t> q(run.quantiles.begin(), run.quantiles.end());
      // The table is thrown away; what matters here is whether BuildCountTable accepts the
      // quantiles with this p0.
      engine::CountProbabilities counts{};
      if (!engine::BuildCountTable(static_cast<int>(q.size()), q.data(), *run.p0, counts)) {
        Add(run.p0_place, scope +
                              "p0: cannot be fixed when the quantiles put every deposit count "
                              "on 0 (DIST. OF DEPOSIT NUMBER INCONSISTENTLY SPECIFIED.)");
      }
    }
    plan_.runs.push_back(std::move(run));
  }

  // Appends the counts that are good to out and returns true when their number, ranges and order
  // all hold. After false, out may hold some of them.
  bool ReadQuantiles(const toml::node& node, const std::string& scope, std::vector<int>& out) {
    const std::string prefix = scope + "quantiles: ";
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      Add(PlaceOf(node), prefix + "an array of counts is needed");
      return false;
    }
    const std::size_t n = array->size();
    bool ok = n == 3 || n == 5 || n == 9;
    // A wrong number of counts does not end the reading: the elements are still checked, and ok
    // carries the failure to the return at the end.
    if (!ok) {
      Add(PlaceOf(node),
          prefix + "3, 5 or 9 counts needed, " + Plain(static_cast<std::int64_t>(n)) + " given");
    }
    bool counts_ok = true;
    for (const toml::node& element : *array) {
      std::int64_t value = 0;
      if (ReadInteger(element, prefix, 0, common::kMaxCount, value)) {
        out.push_back(static_cast<int>(value));
      } else {
        counts_ok = false;
      }
    }
    // A refused element was not put into out, so positions in out and in the array would no longer
    // match in the order check below.
    if (!counts_ok) return false;
    for (std::size_t i = 1; i < out.size(); ++i) {
      // Equal neighbours pass, so 0, 0, 1 is accepted; 1, 3, 2 is refused at its third count with
      // "2 follows 3".
      if (out[i] < out[i - 1]) {
        Add(PlaceOf(*array->get(i)), prefix + "the counts must not decrease, " + Plain(out[i]) +
                                         " follows " + Plain(out[i - 1]));
        return false;
      }
    }
    return ok;
  }

  // p0 from the text written in the plan: toml++ hands a double, and rounding
  // that again to a float could differ from the nearest float to the digits.
  std::optional<float> ReadProbability(const toml::node& node, const std::string& scope) {
    const std::string prefix = scope + "p0: ";
    std::string text;
    // An integer is exact as parsed, so its decimal text is rebuilt from the value; this also
    // covers one written in hexadecimal, such as 0x1.
    if (const auto* integer = node.as_integer()) {
      text = Plain(integer->get());
    } else if (node.is_floating_point()) {
      // Copied without the underscores TOML allows between digits, so 0.1_5 becomes 0.15 before
      // the number is checked.
      for (const char c : SourceText(node))
        if (c != '_') text += c;  // digit separators
    } else {
      Add(PlaceOf(node), prefix + "a number is needed");
      return std::nullopt;
    }
    if (!common::IsNumber(text)) {  // inf and nan
      Add(PlaceOf(node), prefix + text + " is outside 0 to 1");
      return std::nullopt;
    }
    // The range is judged on the exact digits, before any rounding to float could bring a value
    // just above 1 down to 1.
    const ExactNumber exact = ExactValue(text);
    const int magnitude = CompareMagnitudeWithOne(exact);
    // Minus one in any spelling, such as -1.0 or -10e-1, gets a message of its own that says how
    // to ask for the default.
    if (exact.negative && magnitude == 0) {
      Add(PlaceOf(node), prefix + text + " is not a probability: leave p0 out for the default");
      return std::nullopt;
    }
    // A negative zero has no digits and so passes; any other negative value is refused.
    if ((exact.negative && !exact.digits.empty()) || magnitude > 0) {
      Add(PlaceOf(node), prefix + text + " is outside 0 to 1");
      return std::nullopt;
    }
    return common::NumberToFloat(text).value;
  }

  // Both bounds are allowed values. out is written only on success, so the caller's default
  // survives a refusal.
  bool ReadInteger(const toml::node& node, const std::string& prefix, std::int64_t lo,
                   std::int64_t hi, std::int64_t& out) {
    const auto* integer = node.as_integer();
    if (integer == nullptr) {
      Add(PlaceOf(node), prefix + "an integer is needed");
      return false;
    }
    const std::int64_t value = integer->get();
    if (value < lo || value > hi) {
      Add(PlaceOf(node), prefix + Plain(value) + " is outside " + Plain(lo) + " to " + Plain(hi));
      return false;
    }
    out = value;
    return true;
  }

  // Reports the first rule that the text breaks and leaves out as it was. An empty text is
  // accepted here; a caller that needs more checks for it, as ReadArea does for short_name.
  bool ReadText(const toml::node& node, const std::string& prefix, std::string& out) {
    const auto* text = node.as_string();
    if (text == nullptr) {
      Add(PlaceOf(node), prefix + "a text is needed");
      return false;
    }
    const std::string& value = text->get();
    const char* problem = nullptr;
    if (value.find('\0') != std::string::npos) {
      problem = "a text cannot hold a NUL";
    } else if (value.find_first_of("\r\n") != std::string::npos) {
      problem = "a text cannot hold a line end";
    } else if (value.size() > common::kLongestAnswer) {
      // This message carries two numbers, so it is added here rather than through problem. The
      // length is in bytes, so a character of several bytes counts more than once.
      Add(PlaceOf(node), prefix + "a text can hold at most " +
                             Plain(static_cast<std::int64_t>(common::kLongestAnswer)) + " bytes, " +
                             Plain(static_cast<std::int64_t>(value.size())) + " given");
      return false;
    } else if (!value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                  value.back() == ' ' || value.back() == '\t')) {
      // Blanks and tabs within the text are allowed; just the two ends are looked at.
      problem = "a text cannot begin or end with a blank or tab";
    } else if (!value.empty() && value.front() == '"') {
      problem = "a text cannot begin with a double quote";
    }
    if (problem != nullptr) {
      Add(PlaceOf(node), prefix + problem);
      return false;
    }
    out = value;
    return true;
  }

  // On a wrong type out keeps the value it had, which is the default of the plan.
  void ReadBoolean(const toml::node& node, const std::string& prefix, bool& out) {
    if (const auto* value = node.as_boolean()) {
      out = value->get();
    } else {
      Add(PlaceOf(node), prefix + "true or false is needed");
    }
  }

  // The message points at the key rather than at its value, since the name is what is not known.
  void Unknown(const std::string& scope, const toml::key& key, const toml::node& node) {
    const bool table = node.is_table() || node.is_array_of_tables();
    Add(PlaceOf(key.source().begin),
        scope + (table ? "unknown table " : "unknown key ") + Quoted(key.str()));
  }

  // The bytes of the plan from which toml++ read `node`: its region's columns
  // count characters, so each line is walked by UTF-8 lead bytes.
  std::string_view SourceText(const toml::node& node) const {
    const toml::source_region& region = node.source();
    const std::size_t begin = Offset(region.begin);
    const std::size_t end = Offset(region.end);
    // A region that is empty or runs backwards gives an empty view, so the length cannot wrap
    // round.
    return end > begin ? contents_.substr(begin, end - begin) : std::string_view();
  }

  std::size_t Offset(const toml::source_position& position) const {
    const std::size_t line = std::min<std::size_t>(position.line, line_starts_.size());
    std::size_t i = line == 0 ? 0 : line_starts_[line - 1];
    // Column 1 is the start of the line, so column n takes n - 1 steps. A step passes one byte and
    // then the UTF-8 continuation bytes after it, so a character stored as C3 A9 moves i by 2.
    for (std::uint32_t column = 1; column < position.column && i < contents_.size(); ++column) {
      ++i;
      while (i < contents_.size() && (static_cast<unsigned char>(contents_[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
  }

  std::string_view contents_;
  Plan& plan_;
  // Element k is the byte offset at which line k + 1 starts; a byte order mark is left out of the
  // first line.
  std::vector<std::size_t> line_starts_;
  std::vector<Problem> problems_;
};

// Sorts by line, then by column. The stable sort keeps problems at the same place in the order
// they were found. found keeps its size, so callers can still test it for empty, and the messages
// are added after those already in problems.
void AppendSorted(const Plan& plan, std::vector<Problem>& found,
                  std::vector<std::string>& problems) {
  std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) {
    return std::pair(a.place.line, a.place.column) < std::pair(b.place.line, b.place.column);
  });
  for (const Problem& p : found) problems.push_back(PlanMessage(plan, p.place, p.message));
}

// The place of the first [[run]] header beyond the limit, found line by line
// before the parse. A header is "[[", the key run (bare or quoted) and "]]",
// blanks allowed between, at the start of a line.
std::optional<PlanPlace> RunBeyondLimit(std::string_view contents) {
  std::size_t runs = 0;
  int line = 1;
  // The step of line goes with start = end + 1 at the foot of the loop, so the two stay together
  // for each turn.
  for (std::size_t start = 0; start < contents.size(); ++line) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    const std::string_view text = contents.substr(start, end - start);
    // The cursor within the line, moved by both blanks and take.
    std::size_t i = 0;
    const auto blanks = [&] {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    // Moves the cursor only on a match, so several spellings can be tried from the same position.
    const auto take = [&](std::string_view what) {
      if (text.substr(i, what.size()) != what) return false;
      i += what.size();
      return true;
    };
    blanks();
    const std::size_t column = i + 1;
    if (take("[[")) {
      blanks();
      if (take("run") || take("\"run\"") || take("'run'")) {
        blanks();
        // The closing brackets are tested first, so [[runner]] matches "run" but is not counted.
        if (take("]]") && ++runs > kMaxPlanRuns) return PlanPlace{line, static_cast<int>(column)};
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Too many runs end the work before the parse, so the plan then keeps its file name and no runs.
// Otherwise the problems are those of PlanReader, or the single one of a parse that failed.
std::vector<Problem> ParseProblems(std::string_view contents, Plan& plan) {
  PlanReader reader(contents, plan);
  if (const std::optional<PlanPlace> beyond = RunBeyondLimit(contents)) {
    reader.Add(*beyond, TooManyRuns());
    // problems() gives a reference, so the move is needed to hand over the list without copying
    // it; the reader ends here anyway.
    return std::move(reader.problems());
  }
  try {
    const toml::table root = toml::parse(contents, std::string(plan.file));
    reader.Read(root);
  } catch (const toml::parse_error& error) {
    // After a syntax error there is no table to read, so this is the one message. The parser's
    // sentence keeps its quotes; only control characters are escaped.
    reader.Add(PlaceOf(error.source().begin), OneLine(error.description(), false));
  }
  return std::move(reader.problems());
}

std::vector<Problem> FileProblems(const Plan& plan, const std::string& dir) {
  std::vector<Problem> found;
  const std::string& name = plan.area.short_name;
  // A name of the wrong form already has its message from the parse, so just well-formed names are
  // tried against the folder.
  if (IsShortNameText(name) && !IsValidShortName(name, dir)) {
    found.push_back({plan.area.short_name_place, "area: short_name: " + name + " or " +
                                                     AreaFiles(name).totals() + " is a folder"});
  }
  // Each model is read once; every run of it gets its lines.
  std::map<int, std::vector<std::string>> refusals;
  for (std::size_t i = 0; i < plan.runs.size(); ++i) {
    const PlanRun& run = plan.runs[i];
    if (run.model < 1 || run.model > kLargestModel) continue;  // refused by the parse
    // fresh is true for the first run of a model; later runs of it find the lines already stored
    // and read no file.
    auto [entry, fresh] = refusals.try_emplace(run.model);
    if (fresh) {
      // The tables are dropped after the check and only the refusal lines stay. A model refused
      // with two lines gives two problems for each run that uses it.
      LoadedModel model;
      LoadModel(dir, run.model, model, entry->second);
    }
    for (const std::string& line : entry->second) {
      found.push_back({run.model_place, "run " + Plain(static_cast<std::int64_t>(i) + 1) +
                                            ": model " + Plain(run.model) + ": " + line});
    }
  }
  return found;
}

}  // namespace

// Puts file, line and column before the message, as in "p.toml:4:8: run 1: model: an integer is
// needed".
std::string PlanMessage(const Plan& plan, PlanPlace place, std::string_view message) {
  return plan.file + ":" + Plain(place.line) + ":" + Plain(place.column) + ": " +
         std::string(message);
}

// Parses without looking at the model files; CheckPlanFiles does that for a plan already parsed.
// The result depends on what was found here, not on messages already in problems.
bool ParsePlan(std::string_view file, std::string_view contents, Plan& plan,
               std::vector<std::string>& problems) {
  // The reset comes first, so nothing of an earlier plan stays; file must therefore not be a view
  // of plan.file.
  plan = Plan{};
  plan.file = std::string(file);
  std::vector<Problem> found = ParseProblems(contents, plan);
  AppendSorted(plan, found, problems);
  return found.empty();
}

bool CheckPlanFiles(const Plan& plan, const std::string& dir, std::vector<std::string>& problems) {
  std::vector<Problem> found = FileProblems(plan, dir);
  AppendSorted(plan, found, problems);
  return found.empty();
}

bool LoadPlan(const std::string& path, const std::string& dir, Plan& plan,
              std::vector<std::string>& problems) {
  plan = Plan{};
  plan.file = path;
  std::string contents, error;
  // A file that cannot be read has no place to point at, so the error text is passed on as it is
  // and nothing is parsed.
  if (common::ReadWholeFile("", path, contents, &error) != common::OpenStatus::kOk) {
    problems.push_back(error);
    return false;
  }
  // The files of the runs that did parse are checked too: every problem at once.
  std::vector<Problem> found = ParseProblems(contents, plan);
  std::vector<Problem> files = FileProblems(plan, dir);
  // File problems go after those of the parse, and the stable sort keeps that order where both
  // point at the same place.
  found.insert(found.end(), files.begin(), files.end());
  AppendSorted(plan, found, problems);
  return found.empty();
}

// Expects a run that passed the parse, whose model number of 1 to 99 fits 16 bits. The seed is the
// caller's choice and may be unset; run.add is not part of the answers.
RunAnswers PlanRunAnswers(const PlanRun& run, std::optional<std::int32_t> seed) {
  RunAnswers answers;
  answers.model_number = static_cast<std::int16_t>(run.model);
  SetClassicQuantiles(run.quantiles, run.p0, answers);
  answers.seed = seed;
  return answers;
}

}  // namespace assess
