/*
 * Turns the program's arguments into a mode with its operands, or into an error text that is
 * returned in the result and not printed here. The first argument decides the grammar: without a
 * leading dash, all arguments together form a short name; otherwise it must be one of the known
 * options. Checking stops at the first problem found.
 */
#include "assess/command_line.h"

#include "common/tract_id.h"

namespace assess {
namespace {

// A lone "-" counts as an option; an empty argument does not.
bool IsOption(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

bool IsKnownOption(const std::string& arg) {
  return arg == "--resume" || arg == "--batch" || arg == "--help" || arg == "--version" ||
         arg == "--tract-id";
}

CommandLine Error(const std::string& text) {
  CommandLine line;
  line.error = "kestonb: " + text;
  return line;
}

// An argument where the grammar has none: an unknown option is named as one.
CommandLine Misplaced(const std::string& arg) {
  if (IsOption(arg) && !IsKnownOption(arg)) {
    return Error("unknown option " + arg + " (see kestonb --help)");
  }
  return Error("unexpected argument " + arg + " (see kestonb --help)");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  const std::string& first = args[0];
  if (!IsOption(first)) {
    for (const std::string& arg : args) {
      if (IsOption(arg)) return Misplaced(arg);
    }
    line.short_name = ShortNameFromTail(CommandLineTail(args));
    return line;
  }
  // --tract-id is a known option but valid only after --resume SHORT, so in first place it is
  // reported as unexpected, not as unknown.
  if (!IsKnownOption(first) || first == "--tract-id") return Misplaced(first);
  if (first == "--help" || first == "--version") {
    if (args.size() > 1) return Misplaced(args[1]);
    line.mode = first == "--help" ? Mode::kHelp : Mode::kVersion;
    return line;
  }
  // --resume SHORT and --batch PLAN...: an option in the operand's place
  // leaves the operand out.
  const bool resume = first == "--resume";
  // Only a known option counts as a missing operand here. In "--resume -x", -x passes this check
  // and is reported as an unknown option by the loop below.
  if (args.size() < 2 || IsKnownOption(args[1])) {
    return Error(resume ? "--resume needs a short name" : "--batch needs a plan file");
  }
  std::vector<std::string> operands = args;
  if (resume && args.size() >= 3 && args[2] == "--tract-id") {
    // --resume SHORT --tract-id ID: the tract id may begin with "-".
    if (args.size() < 4) return Error("--tract-id needs a tract id");
    if (args.size() > 4) return Misplaced(args[4]);
    const std::string problem = common::TractIdProblem(args[3]);
    if (!problem.empty()) return Error("--tract-id: " + problem);
    line.tract_id = args[3];
    // Cuts the tract id off before the loop below, which would otherwise refuse an id such as "-5"
    // as an option.
    operands.resize(2);
  }
  for (std::size_t i = 1; i < operands.size(); ++i) {
    // --resume takes a single operand, so in "--resume A B" B is unexpected; --batch takes any
    // number of plans.
    if (IsOption(operands[i]) || (resume && i > 1)) return Misplaced(operands[i]);
  }
  if (resume) {
    line.mode = Mode::kResume;
    // Taken as given: the record is found without regard to case.
    const std::string& given = args[1];
    // Only outer spaces are cut: "  ab " gives "ab", with its case kept, unlike in
    // ShortNameFromTail.
    const std::size_t start = given.find_first_not_of(' ');
    line.short_name = start == std::string::npos
                          ? std::string()
                          : given.substr(start, given.find_last_not_of(' ') - start + 1);
    if (line.short_name.empty()) return Error("--resume needs a short name");
  } else {
    line.mode = Mode::kBatch;
    line.plans.assign(args.begin() + 1, args.end());
  }
  return line;
}

// Upper-cases the tail and cuts its outer spaces; inner ones stay, so " my area " gives "MY AREA".
// A blank tail gives an empty name.
std::string ShortNameFromTail(const std::string& tail) {
  const std::string name = common::UpperCaseAscii(tail);
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = name.find_last_not_of(' ');
  return name.substr(first, last - first + 1);
}

}  // namespace assess
