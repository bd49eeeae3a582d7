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

// A refusal: the one line is shown and the run ends with status 1.
[[noreturn]] void Refuse(const std::string& line) { throw common::ProgramEnd(1, line); }

void CheckCreatable(const std::string& dir, const std::string& name) {
  int error = 0;
  if (!common::CanCreate(common::PathIn(dir, name), error)) {
    Refuse((name.empty() ? std::string("\"\"") : name) + ": " + common::WriteCause(error));
  }
}

std::string ReadInput(const std::string& dir, const std::string& name) {
  std::string contents, error;
  if (common::ReadWholeFile(dir, name, contents, error) != common::OpenStatus::kOk) Refuse(error);
  return contents;
}

void GetAnswers(const RunSettings& settings, common::Console& console, PrepState& state) {
  const std::string tail = CommandTail(settings.arguments);
  if (!tail.empty()) {
    TailAnswers answers;
    if (!ParseTail(tail, answers)) common::Fail(common::kOverflowReport);
    state.model_number = answers.model_number;
    state.report_name = answers.report_name;
    return;
  }
  console.Clear();
  state.model_number = common::PromptInt16(console, "ENTER MODEL NUMBER: ");
  state.report_name = common::PromptText(console, "ENTER FILENAME FOR PRINTED OUTPUT: ");
}

void ReadDefinition(const std::string& dir, PrepState& state) {
  state.definition_name = common::ModelDefinitionName(state.model_number);
  const std::string contents = ReadInput(dir, state.definition_name);
  std::string error;
  if (!common::ParseModelDefinition(state.definition_name, contents, state.def, error)) {
    Refuse(error);
  }
  error = common::CheckCommodityCodes(state.definition_name, state.def, 0);
  if (!error.empty()) Refuse(error);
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
  PendingWrite(const std::string& dir, const std::string& name, const std::string& text)
      : name_(name) {
    if (!file_.Create(common::PathIn(dir, name)) || !file_.Append(text) || !file_.Finish()) {
      Refuse(name_ + ": " + file_.cause());
    }
  }

  void Commit() {
    if (!file_.Commit()) Refuse(name_ + ": " + file_.cause());
  }

 private:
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
  if (!common::LoadNormalTable(settings.dir, state.normal, error)) Refuse(error);
  GetAnswers(settings, console, state);
  CheckCreatable(settings.dir, state.report_name);

  const common::Date today = clock.Today();
  const long started = clock.HundredthsSinceMidnight();
  console.WriteLine("STARTED AT " + common::FormatTimeOfDay(clock.HundredthsSinceMidnight()));
  state.start_time = SecondsOfDay(clock.HundredthsSinceMidnight());

  ReadDefinition(settings.dir, state);
  const std::string& parameter_name = state.def.parameter_file;
  const std::string own =
      CheckOutputs(InputPaths(settings.dir, state),
                   {state.report_name, common::PathIn(settings.dir, state.report_name)},
                   {parameter_name, common::PathIn(settings.dir, parameter_name)});
  if (!own.empty()) Refuse(own);
  CheckCreatable(settings.dir, parameter_name);
  std::vector<std::string> report = ReportHeader(state, today, started);

  Prepare(state, ReadInput(settings.dir, state.def.data_file),
          [&console](const std::string& line) { console.WriteLine(line); });

  const std::vector<std::string> parameters = ParameterFileLines(state);
  report.insert(report.end(), state.messages.begin(), state.messages.end());
  report.insert(report.end(), parameters.begin(), parameters.end());

  // Both files are written whole before either replaces its old file, so a
  // write that fails (a full disk) leaves both as they were.
  PendingWrite parameter_file(settings.dir, state.def.parameter_file,
                              common::JoinLines(parameters));
  const long finished = clock.HundredthsSinceMidnight();
  const float elapsed =
      static_cast<float>(static_cast<double>(SecondsOfDay(finished)) - state.start_time);
  report.push_back(FinishedLine(finished));
  report.push_back(ElapsedLine(elapsed));
  PendingWrite report_file(settings.dir, state.report_name, common::JoinLines(report));
  common::SafePoint();  // a signal: both files are given up before either rename
  parameter_file.Commit();
  report_file.Commit();

  console.WriteLine(FinishedLine(clock.HundredthsSinceMidnight()));
  console.WriteLine(ElapsedLine(elapsed));
  return 0;
}

}  // namespace

int Run(const RunSettings& settings, common::Console& console, const common::Clock& clock) {
  // Options before anything is read; a first token that begins with a
  // number keeps its meaning (so "gtprep -3 REP" still prepares model -3).
  std::string usage_error;
  switch (ReadRequest(settings.arguments, usage_error)) {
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
