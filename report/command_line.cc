#include "report/command_line.h"

#include "common/short_name.h"

namespace report {
namespace {

constexpr const char* kSeeHelp = " - SEE kestonr --help";

bool ParseFormats(const std::string& list, Formats& formats, std::string* err) {
  formats = {false, false, false, false};
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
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
      *err = "UNKNOWN FORMAT \"" + word + "\" IN --format (text, csv, json, html)" + kSeeHelp;
      return false;
    }
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

bool IsShortName(const std::string& name) { return common::IsShortNameText(name); }

bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error) {
  Options o;
  for (const std::string& a : args) {
    if (a == "--") break;
    o.help = o.help || a == "--help";
    o.version = o.version || a == "--version";
  }
  if (o.help || o.version) {
    *options = o;
    return true;
  }

  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options_end || a.empty() || a[0] != '-') {
      if (!IsShortName(a)) {
        *error = "INVALID SHORT NAME: " + a + kSeeHelp;
        return false;
      }
      o.areas.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    const bool takes_value = a == "-C" || a == "--output" || a == "--format" || a == "--combine";
    if (!takes_value) {
      *error = "UNKNOWN OPTION " + a + kSeeHelp;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "OPTION " + a + " NEEDS A VALUE" + kSeeHelp;
      return false;
    }
    const std::string& value = args[++i];
    if (a == "-C") {
      o.dir = value;
    } else if (a == "--output") {
      o.output = value;
    } else if (a == "--format") {
      if (!ParseFormats(value, o.formats, error)) return false;
    } else {
      if (!IsShortName(value)) {
        *error = "INVALID SHORT NAME FOR --combine: " + value + kSeeHelp;
        return false;
      }
      o.combine = value;
    }
  }
  if (o.areas.empty()) {
    *error = "NO AREA GIVEN" + std::string(kSeeHelp);
    return false;
  }
  if (!o.combine.empty() && o.areas.size() < 2) {
    *error = "--combine NEEDS TWO OR MORE AREAS" + std::string(kSeeHelp);
    return false;
  }
  *options = o;
  return true;
}

}  // namespace report
