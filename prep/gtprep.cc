#include "prep/gtprep.h"

#include <string_view>

#include "common/atomic_file.h"
#include "common/failure.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/interrupt.h"
#include "common/prompt.h"
#include "common/system_cause.h"
#include "common/version.h"
#include "prep/args.h"
#include "prep/output_check.h"
#include "prep/param_file.h"
#include "prep/prep_report.h"
#include "prep/prep_state.h"
#include "prep/prepare.h"

namespace prep {
namespace {

// A refusal: the one line is shown and the run ends with status 1. The steps
// below return false with the line; RunSteps alone turns it into the end.
[[noreturn]] void Refuse(const std::string& line) { throw common::ProgramEnd(1, line); }

bool CheckCreatable(const std::string& dir, const std::string& name, std::string* err) {
  int error = 0;
  if (common::CanCreate(common::PathIn(dir, name), error)) return true;
  *err = (name.empty() ? std::string("\"\"") : name) + ": " + common::WriteCause(error);
  return false;
}

bool ReadInput(const std::string& dir, const std::string& name, std::string* contents,
               std::string* err) {
  return common::ReadWholeFile(dir, name, *contents, err) == common::OpenStatus::kOk;
}

void GetAnswers(const RunSettings& settings, common::Console& console, PrepState& state) {
  const std::string tail = CommandTail(settings.arguments);
  if (!tail.empty()) {
    TailAnswers answers;
    if (!ParseTail(tail, answers)) common::Fail(common::kOverflowReport);
    const std::string hint = TailHint(tail);
    if (!hint.empty()) *settings.errors << hint << '\n' << std::flush;
    state.model_number = answers.model_number;
    state.report_name = answers.report_name;
    return;
  }
  console.Clear();
  state.model_number = common::PromptInt16(console, "ENTER MODEL NUMBER: ");
  state.report_name = common::PromptText(console, "ENTER FILENAME FOR PRINTED OUTPUT: ");
}

bool ReadDefinition(const std::string& dir, PrepState& state, std::string* err) {
  state.definition_name = common::ModelDefinitionName(state.model_number);
  std::string contents;
  return ReadInput(dir, state.definition_name, &contents, err) &&
         common::ParseModelDefinition(state.definition_name, contents, state.def, err) &&
         common::CheckCommodityCodes(state.definition_name, state.def, 0, err);
}

// The inputs as the case-insensitive opener resolves them; one that is not
// found is refused when it is read.
std::vector<std::string> InputPaths(const std::string& dir, const PrepState& state) {
  std::vector<std::string> paths;
  for (const std::string& name :
       {std::string(common::kNormalTableName), state.definition_name, state.def.data_file}) {
    std::string path;
    if (common::FindFile(dir, name, path) == common::OpenStatus::kOk) paths.push_back(path);
  }
  return paths;
}

// A file written complete under a temporary name, not yet renamed; removed
// unless committed (a refusal between the two halves leaves nothing behind).
class PendingWrite {
 public:
  bool Stage(const std::string& dir, const std::string& name, const std::string& text,
             std::string* err) {
    name_ = name;
    return (file_.Create(common::PathIn(dir, name)) && file_.Append(text) && file_.Finish()) ||
           Failed(err);
  }

  bool Commit(std::string* err) { return file_.Commit() || Failed(err); }

 private:
  bool Failed(std::string* err) const {
    *err = name_ + ": " + file_.cause();
    return false;
  }

  std::string name_;
  common::StagedFile file_;
};

constexpr const char* kHelp[] = {
    "Usage: gtprep [MODEL-NUMBER REPORT-FILE]",
    "       gtprep --help",
    "       gtprep --version",
    "",
    "GTPREP model preparation: reads the model definition file MODEL-NUMBER.DEF",
    "and the grade-tonnage data file it names, and writes the model parameter",
    "file it names, with a preparation report in REPORT-FILE.",
    "Without arguments it asks for both. Run it in the folder that holds",
    "TNTABLE.DAT and the model's files.",
    "",
    "Environment: OMP_NUM_THREADS, the threads used for the correlation fits",
    "(the files do not depend on it).",
};

int RunSteps(const RunSettings& settings, common::Console& console, const common::Clock& clock) {
  PrepState state;
  std::string error;
  if (!common::LoadNormalTable(settings.dir, state.normal, &error)) Refuse(error);
  GetAnswers(settings, console, state);
  if (!CheckCreatable(settings.dir, state.report_name, &error)) Refuse(error);

  const common::Date today = clock.Today();
  const long started = clock.HundredthsSinceMidnight();
  console.WriteLine("STARTED AT " + common::FormatTimeOfDay(clock.HundredthsSinceMidnight()));
  state.start_time = SecondsOfDay(clock.HundredthsSinceMidnight());

  if (!ReadDefinition(settings.dir, state, &error)) Refuse(error);
  const std::string& parameter_name = state.def.parameter_file;
  if (!CheckOutputs(InputPaths(settings.dir, state),
                    {state.report_name, common::PathIn(settings.dir, state.report_name)},
                    {parameter_name, common::PathIn(settings.dir, parameter_name)}, &error) ||
      !CheckCreatable(settings.dir, parameter_name, &error)) {
    Refuse(error);
  }
  std::vector<std::string> report = ReportHeader(state, today, started);

  std::string data;
  const bool prepared =
      ReadInput(settings.dir, state.def.data_file, &data, &error) &&
      Prepare(
          state, data, [&console](const std::string& line) { console.WriteLine(line); }, &error);
  // Said beside the report, which is a classic file and keeps its lines.
  if (state.data_header) {
    *settings.errors << state.def.data_file << ": LINE 1 READ AS A HEADER" << std::endl;
  }
  if (!prepared) Refuse(error);

  const std::vector<std::string> parameters = ParameterFileLines(state);
  report.insert(report.end(), state.messages.begin(), state.messages.end());
  report.insert(report.end(), parameters.begin(), parameters.end());

  // Both files are written whole before either replaces its old file, so a
  // write that fails (a full disk) leaves both as they were.
  PendingWrite parameter_file;
  if (!parameter_file.Stage(settings.dir, state.def.parameter_file, common::JoinLines(parameters),
                            &error)) {
    Refuse(error);
  }
  const long finished = clock.HundredthsSinceMidnight();
  const float elapsed =
      static_cast<float>(static_cast<double>(SecondsOfDay(finished)) - state.start_time);
  report.push_back(FinishedLine(finished));
  report.push_back(ElapsedLine(elapsed));
  PendingWrite report_file;
  if (!report_file.Stage(settings.dir, state.report_name, common::JoinLines(report), &error)) {
    Refuse(error);
  }
  common::SafePoint();  // a signal: both files are given up before either rename
  if (!parameter_file.Commit(&error) || !report_file.Commit(&error)) Refuse(error);

  console.WriteLine(FinishedLine(clock.HundredthsSinceMidnight()));
  console.WriteLine(ElapsedLine(elapsed));
  return 0;
}

}  // namespace

int Run(const RunSettings& settings, common::Console& console, const common::Clock& clock) {
  // Options before anything is read; a first token that begins with a
  // number keeps its meaning (so "gtprep -3 REP" still prepares model -3).
  std::string usage_error;
  switch (ReadRequest(settings.arguments, &usage_error)) {
    case Request::kHelp:
      for (const char* line : kHelp) console.WriteLine(line);
      console.Flush();
      return 0;
    case Request::kVersion:
      console.WriteLine(std::string("gtprep ") + common::kVersion);
      console.Flush();
      return 0;
    case Request::kUsageError:
      *settings.errors << usage_error << '\n';
      return 2;
    case Request::kPrepare:
      break;
  }
  try {
    return RunSteps(settings, console, clock);
  } catch (const common::ProgramEnd& end) {
    // Input that ends at a prompt is reported apart from the screen's lines.
    if (end.what() == std::string_view(common::kEndOfInput)) {
      console.Flush();
      *settings.errors << end.what() << '\n';
      return end.status;
    }
    if (end.what()[0] != '\0') console.WriteLine(end.what());
    console.Flush();
    return end.status;
  }
}

}  // namespace prep
