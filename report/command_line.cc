/*
 * Turns the argument words into an Options or a one-line error. ParseCommandLine first looks for a
 * help or version request, then lets getopt_long walk the words, and last checks which options may
 * stand together. It fills a local Options and copies it out on success, so a failed call leaves
 * the caller's object as it was. getopt_long keeps process-wide state, so two threads must not
 * parse at once.
 */
#include "report/command_line.h"

#include <getopt.h>

#include <algorithm>

#include "common/short_name.h"

namespace report {
namespace {

std::string Usage(const std::string& text) { return "kestonr: " + text + " (see kestonr --help)"; }

bool ParseFormats(const std::string& list, Formats& formats, std::string* error) {
  // Clearing the defaults, which are all true, also makes a later --format replace an earlier one.
  formats = {false, false, false, false};
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // An empty list or a trailing comma yields an empty word here, since substr accepts a start
    // equal to the length; that word is refused as unknown.
    const std::string word = list.substr(start, comma == std::string::npos ? comma : comma - start);
    if (word == "text") {
      formats.text = true;
    } else if (word == "csv") {
      formats.csv = true;
    } else if (word == "json") {
      formats.json = true;
    } else if (word == "html") {
      formats.html = true;
    } else {
      *error = Usage("unknown format \"" + word + "\" in --format (text, csv, json, html)");
      return false;
    }
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Starting at 256 keeps these codes above any char value, so they cannot collide with a short
// option's letter, ':' or '?' in the switch.
enum LongOnly { kVersion = 256, kMap, kMapId, kMapValue, kMapScenario };

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"output", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, 'f'},
    {"combine", required_argument, nullptr, 'c'},
    {"table", required_argument, nullptr, 't'},
    {"map", required_argument, nullptr, kMap},
    {"map-id", required_argument, nullptr, kMapId},
    {"map-value", required_argument, nullptr, kMapValue},
    {"map-scenario", required_argument, nullptr, kMapScenario},
    {nullptr, 0, nullptr, 0},
};
constexpr const char* kShortOptions = "+:hC:o:f:c:t:";

// The option getopt_long stopped at, as typed: the whole word of a long one
// ("--bogus", "--help=3"), "-x" for a short one.
std::string Offending(const std::vector<std::string>& words, int index, int short_option) {
  // A long word is already passed when it is reported, so it sits at index - 1: for "A
  // --version=2" optind is 3 and words[2] is the word.
  const std::string& word = words[static_cast<std::size_t>(
      index >= 1 && index <= static_cast<int>(words.size()) ? index - 1 : 0)];
  if (word.rfind("--", 0) == 0) return word;
  return std::string("-") + static_cast<char>(short_option);
}

}  // namespace

bool IsShortName(const std::string& name) { return common::IsShortNameText(name); }

bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error) {
  Options o;
  // Runs ahead of getopt_long so that a help request wins over errors elsewhere and needs no area.
  for (const std::string& a : args) {
    if (a == "--") break;
    o.help = o.help || a == "--help" || a == "-h";
    o.version = o.version || a == "--version";
  }
  if (o.help || o.version) {
    *options = o;
    return true;
  }

  // getopt_long keeps its place in globals: optind = 0 starts it afresh.
  // The leading "+" stops at the first operand, so short names and options
  // mix by a loop over the operands; ":" reports a missing value apart.
  std::vector<std::string> words = args;
  words.insert(words.begin(), "kestonr");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  opterr = 0;
  optind = 0;
  for (;;) {
    // Tells apart the two ways of getting -1: at a plain operand optind stays here, while a
    // consumed "--" moves it one on. For "A B --table=t.csv -- C" the last call starts at 4 and
    // ends at 5, and words[4] is "--".
    const int before = optind < 1 ? 1 : optind;
    const int c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (c == -1) {
      // An operand: a short name; "--" (consumed by this call) makes every
      // later word one.
      const bool after_dashes =
          optind == before + 1 && words[static_cast<std::size_t>(before)] == "--";
      if (optind >= argc) break;
      const int first = optind;
      for (int i = first; i < argc && (after_dashes || i == first); ++i) {
        const std::string& name = words[static_cast<std::size_t>(i)];
        if (!IsShortName(name)) {
          *error = Usage("invalid short name " + name + " (1 to 8 letters, digits, _ or -)");
          return false;
        }
        o.areas.push_back(name);
        // Without this step the next call would stop at the same name again.
        optind = i + 1;
      }
      if (after_dashes) break;
      continue;
    }
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'C':
        o.dir = value;
        break;
      case 'o':
        o.output = value;
        break;
      case 'f':
        if (!ParseFormats(value, o.formats, error)) return false;
        break;
      case 't':
        o.table = value;
        break;
      case 'c':
        if (!IsShortName(value)) {
          *error = Usage("invalid short name " + value + " for --combine");
          return false;
        }
        o.combine = value;
        break;
      case kMap:
        o.map = value;
        break;
      case kMapId:
        o.map_id = value;
        break;
      case kMapValue:
        if (value != "mean" && value != "at_least_50" && value != "density") {
          *error =
              Usage("unknown value \"" + value + "\" for --map-value (mean, at_least_50, density)");
          return false;
        }
        o.map_value = value;
        break;
      case kMapScenario:
        // Empty is refused because an empty map_scenario means the option was not given. The cast
        // keeps UTF-8 bytes from 0x80 up, negative where char is signed, from counting as below
        // 0x20.
        if (value.empty() || std::any_of(value.begin(), value.end(), [](char ch) {
              return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
            })) {
          *error = Usage("--map-scenario needs a scenario name without control characters");
          return false;
        }
        o.map_scenario = value;
        break;
      case ':':
        *error = Usage("option " + Offending(words, optind, optopt) + " needs a value");
        return false;
      default:
        *error = Usage("unknown option " + Offending(words, optind, optopt));
        return false;
    }
  }
  if (o.areas.empty()) {
    *error = Usage("no area given");
    return false;
  }
  if (!o.combine.empty() && o.areas.size() < 2) {
    *error = Usage("--combine needs two or more areas");
    return false;
  }
  if (!o.map.empty() && o.combine.empty()) {
    *error = Usage("--map needs --combine");
    return false;
  }
  // Use without --map is seen as a difference from the defaults in Options, so a default changed
  // there must change here too; a default value typed out passes.
  if (o.map.empty() && (o.map_id != "tract_id" || o.map_value != "mean")) {
    *error = Usage("--map-id and --map-value need --map");
    return false;
  }
  if (o.map.empty() && !o.map_scenario.empty()) {
    *error = Usage("--map-scenario needs --map");
    return false;
  }
  if (!o.table.empty() && !o.output.empty()) {
    *error = Usage("--table and --output cannot be used together");
    return false;
  }
  *options = o;
  return true;
}

}  // namespace report
