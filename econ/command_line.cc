/*
 * Turns the arguments into an Options in one pass from left to right, with operands and options
 * mixed. Results gather in a local copy that is moved to the caller only at the end, so a false
 * return leaves *options as it was and sets *error alone.
 */
#include "econ/command_line.h"

#include <algorithm>

#include "common/short_name.h"

namespace econ {
namespace {

constexpr const char* kSeeHelp = " - SEE kestone --help";

// The text must be longer than the ending, so a bare ".toml" does not match.
bool EndsWithToml(const std::string& text) {
  return text.size() > 5 && text.compare(text.size() - 5, 5, ".toml") == 0;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error) {
  Options o;
  bool operands_only = false;
  bool first_operand = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (operands_only || a.empty() || a[0] != '-') {
      if (first_operand && EndsWithToml(a)) {
        o.scenario = a;
      } else if (!common::IsShortNameText(a)) {
        *error = "INVALID SHORT NAME: " + a + kSeeHelp;
        return false;
      } else if (std::find(o.areas.begin(), o.areas.end(), a) == o.areas.end()) {
        o.areas.push_back(a);
      }
      first_operand = false;
      continue;
    }
    if (a == "--") {
      operands_only = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "-C" || a == "--deposits") {
      // The bound is tested first, as args[i + 1] would otherwise read past the end when the
      // option stands last.
      if (i + 1 == args.size() || args[i + 1].empty()) {
        *error = "OPTION " + a + " NEEDS A VALUE" + kSeeHelp;
        return false;
      }
      (a == "-C" ? o.dir : o.deposits) = args[++i];
    } else {
      *error = "UNKNOWN OPTION " + a + kSeeHelp;
      return false;
    }
  }
  if (!o.help && !o.version && o.areas.empty()) {
    *error = "NO AREA GIVEN" + std::string(kSeeHelp);
    return false;
  }
  *options = std::move(o);
  return true;
}

}  // namespace econ
