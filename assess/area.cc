#include "assess/area.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "assess/area_files.h"
#include "assess/area_state.h"
#include "assess/record_keeping.h"
#include "assess/refusal.h"
#include "assess/results_file.h"
#include "assess/totals_in_step.h"
#include "common/atomic_file.h"
#include "common/fault_point.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/interrupt.h"
#include "common/number_text.h"
#include "common/prompt.h"
#include "record/area_backup.h"
#include "record/local_time.h"
#include "record/sha256.h"

namespace assess {
namespace {

namespace fs = std::filesystem;
using common::Console;

constexpr std::size_t kEntryWidth = 18;
constexpr int kLineWidth = 80;

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool EndsWithTotIgnoringCase(const std::string& name) {
  if (name.size() < 5) return false;
  const std::string ext = name.substr(name.size() - 4);
  return ext[0] == '.' && (ext[1] == 'T' || ext[1] == 't') && (ext[2] == 'O' || ext[2] == 'o') &&
         (ext[3] == 'T' || ext[3] == 't');
}

// "AREA.TOT" -> "AREA    .TOT      ": the base in 8 columns, the point and the
// extension in 4, then blanks to 18 columns (6 blanks after a base of 14 or
// more characters).
std::string ListingEntry(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  std::string base = file.substr(0, dot);
  std::string ext = file.substr(dot);
  if (base.size() < 8) base.resize(8, ' ');
  if (ext.size() < 4) ext.resize(4, ' ');
  std::string entry = base + ext;
  entry.append(entry.size() < kEntryWidth ? kEntryWidth - entry.size() : 6, ' ');
  return entry;
}

// The iteration count from the typed answer: the exact value of the number
// the text begins with (0 when it begins with none), rounded halves to even;
// values beyond any range are clamped like the rest.
int IterationsFromAnswer(Console& con, const std::string& answer) {
  if (answer.empty()) return kMaxIterations;
  const std::string_view number = common::LeadingNumber(answer);
  long long value = 0;
  if (!number.empty()) {
    const std::optional<std::int64_t> whole = common::NumberToWhole(number, INT64_MIN, INT64_MAX);
    value = whole ? *whole : (number[0] == '-' ? -1 : kMaxIterations + 1);
  }
  if (value <= 0) {
    con.WriteLine("NUMBER OF ITERATIONS WILL BE SET TO 1");
    return 1;
  }
  if (value > kMaxIterations) {
    con.WriteLine("NUMBER OF ITERATIONS WILL BE SET TO 4999");
    return kMaxIterations;
  }
  return static_cast<int>(value);
}

}  // namespace

bool IsValidShortName(const std::string& name, const std::string& dir) {
  return IsShortNameText(name) && !IsDirectory(PathIn(dir, name)) &&
         !IsDirectory(PathIn(dir, AreaFiles(name).totals()));
}

std::vector<std::string> TotalsListing(const std::string& dir) {
  std::vector<std::string> lines;
  std::error_code ec;
  const fs::path folder = fs::absolute(dir.empty() ? "." : dir, ec).lexically_normal();
  std::string shown = folder.string();
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  lines.push_back(shown);

  std::vector<std::string> names;
  fs::directory_iterator it(folder, ec);
  if (ec) return lines;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    std::error_code type_ec;
    if (EndsWithTotIgnoringCase(name) && !entry.is_directory(type_ec)) names.push_back(name);
  }
  if (names.empty()) return lines;
  std::sort(names.begin(), names.end());

  std::string line;
  for (const std::string& name : names) {
    const std::string entry = ListingEntry(name);
    if (!line.empty() && line.size() + entry.size() > static_cast<std::size_t>(kLineWidth)) {
      lines.push_back(line);
      line.clear();
    }
    line += entry;
  }
  lines.push_back(line);

  const fs::space_info space = fs::space(folder, ec);
  if (ec) return lines;
  lines.push_back(common::PlainInt(static_cast<std::int64_t>(space.available)) + "Bytes free");
  return lines;
}

namespace {

std::unique_ptr<common::StagedWrite> StageNewTotalsFile(common::FileSystem& fs,
                                                        const std::string& dir,
                                                        const std::string& name, int iterations,
                                                        std::string& bytes, std::string* err) {
  const std::string path = PathIn(dir, name);
  // The in-place write of a new totals file could not change a file the user
  // made read-only; the replacement does not either.
  if (fs.IsMadeReadOnly(path)) {
    *err = name + ": " + common::kReadOnly;
    return nullptr;
  }
  std::string old;
  const common::OpenStatus read = fs.ReadWhole(path, name, old, err);
  if (read != common::OpenStatus::kOk && read != common::OpenStatus::kNotFound) return nullptr;
  bytes = NewTotalsBytes(old, iterations);
  std::string cause;
  std::unique_ptr<common::StagedWrite> file = fs.Stage(path, bytes, &cause);
  if (file == nullptr) *err = name + ": " + cause;
  return file;
}

// A start refused after the lock of its area was taken: the area open before
// takes its lock back, so that it stays held while it is open.
StepResult Refuse(Program& program, Env& env, const std::string& line) {
  if (program.area.started && !program.area.short_name.empty()) {
    std::string ignored;
    program.lock.Take(env.dir, program.area.short_name, &ignored);
  }
  return StepResult::Refused(line);
}

// The area start after the short name and the iteration count are known;
// `texts` fills in the requester and the area's name (the dialogue asks for
// them at this point).
StepResult StartAreaSteps(Program& program, Env& env, const std::string& short_name, int iterations,
                          const std::function<void(AreaState&)>& texts,
                          const std::optional<record::StreamSeed>& stream = std::nullopt) {
  Console& con = env.console;
  // A lock file that cannot be made (a folder that cannot be written) is
  // refused after the totals file's own cause, which says more.
  std::string lock_line;
  const AreaLock::Result locked = program.lock.Take(env.dir, short_name, &lock_line);
  if (locked == AreaLock::Result::kHeldElsewhere) return StepResult::Refused(lock_line);

  // A rename the area's record still waits for is finished first, so that
  // nothing below removes a staged file the record needs.
  const AreaFiles files(short_name);
  std::string error;
  if (locked == AreaLock::Result::kTaken && program.record.area.short_name != short_name &&
      !FinishOutstandingRename(env.files, env.dir, short_name, &error)) {
    return Refuse(program, env, error);
  }

  // The totals file of N + 1 zero records, complete under a temporary
  // name; it replaces the old one only when the whole start has succeeded.
  // Then the earlier files of the area, kept as numbered backups before any
  // of them is changed.
  con.WriteLine("CREATING TOTALS FILE FOR ASSESSMENT AREA");
  const std::string totals_name = files.totals();
  std::string totals_bytes;
  const std::unique_ptr<common::StagedWrite> totals =
      StageNewTotalsFile(env.files, env.dir, totals_name, iterations, totals_bytes, &error);
  if (totals == nullptr) return Refuse(program, env, error);
  if (locked == AreaLock::Result::kFailed) return Refuse(program, env, lock_line);
  int backup = 0;
  if (!record::BackUpArea(env.dir, short_name, &backup, &error)) return Refuse(program, env, error);
  if (backup > 0) con.WriteLine(record::BackupLine(short_name, backup));
  common::FaultPoint("option1:after-backups");

  // The header texts.
  AreaState area;
  area.short_name = short_name;
  area.iterations = static_cast<std::int16_t>(iterations);
  texts(area);

  // The request date and the area main file, staged; then the record of the
  // new area, with the new totals file's digest as the one to roll forward
  // to; then the renames, the main file first. A kill after the record's
  // commit leaves a resume to finish the start from the record (it rewrites
  // the main file from the record's texts and rolls the totals file forward).
  area.request_date = common::FormatDate(env.clock.Today());
  const std::string main_text = MainFileText(area);
  const std::unique_ptr<common::StagedWrite> main_file =
      env.files.Stage(PathIn(env.dir, files.main()), main_text, &error);
  if (main_file == nullptr) return Refuse(program, env, short_name + ": " + error);
  common::SafePoint();  // a signal: the start is given up before the record or a rename

  record::AreaRecord fresh;
  fresh.area = AreaInfoOf(area, record::LocalTimeText(env.clock.Now()));
  fresh.area_counts = {{0, 1.0f, iterations}};
  fresh.state.staged_totals_sha256 = record::Sha256Hex(totals_bytes);
  fresh.state.stream = stream;
  std::swap(program.record, fresh);
  const std::string record_line = RecordAreaStart(program, env, files.record());
  common::FaultPoint("option1:after-record");
  // A rename that fails leaves the previous area open, its record to be
  // rewritten by its next change.
  common::StagedWrite* failed = nullptr;
  if (!main_file->Commit()) {
    failed = main_file.get();
  } else {
    common::FaultPoint("option1:after-main-rename");
    if (!totals->Commit()) failed = totals.get();
  }
  if (failed != nullptr) {
    std::swap(program.record, fresh);
    program.writer.Close();
    program.record_behind = true;
    return Refuse(program, env,
                  (failed == totals.get() ? totals_name : short_name) + ": " + failed->cause());
  }
  common::FaultPoint("option1:after-totals-rename");

  area.started = program.area.started;
  program.area = area;
  const std::string scratch = files.scratch();
  if (std::find(program.scratch_files.begin(), program.scratch_files.end(), scratch) ==
      program.scratch_files.end()) {
    program.scratch_files.push_back(scratch);
  }

  // The in-memory area totals start from no deposits in every iteration.
  program.counts.area_prob.fill(0.0f);
  program.counts.area_prob[0] = 1.0f;
  program.counts.area_freq.fill(0);
  program.counts.area_freq[0] = static_cast<std::int16_t>(iterations);
  program.counts.model_freq.fill(0);

  // The next model run asks for a seed; no run waits to be added.
  program.generator = 0;
  program.run_to_add = false;

  RecordRenamed(program, env, files.record());
  StepResult result;
  result.record_problem = record_line;
  return result;
}

}  // namespace

bool TakeAreaLock(Program& program, Env& env, const std::string& short_name, std::string* line) {
  return program.lock.Take(env.dir, short_name, line) == AreaLock::Result::kTaken;
}

StepResult StartAreaWith(Program& program, Env& env, const AreaAnswers& answers) {
  return StartAreaSteps(
      program, env, answers.short_name, answers.iterations,
      [&](AreaState& area) {
        area.requester = answers.requester;
        area.area_name = answers.area_name;
      },
      answers.stream);
}

bool StartArea(Program& program, Env& env) {
  Console& con = env.console;
  // The existing totals files.
  con.Clear();
  for (const std::string& line : TotalsListing(env.dir)) con.WriteLine(line);

  // The short name, asked again until it can name files and the area is
  // taken (its lock, so that no other kestonb writes it meanwhile).
  std::string short_name;
  for (;;) {
    con.Locate(25, 1);
    con.Write("PLEASE ENTER A SHORT NAME FOR THE AREA: ");
    short_name = common::PromptText(con, "", {.question_mark = true, .stay_on_line = true});
    if (IsValidShortName(short_name, env.dir)) {
      std::string line;
      // Failing otherwise, the start says so after the totals file's cause.
      if (program.lock.Take(env.dir, short_name, &line) != AreaLock::Result::kHeldElsewhere) break;
      con.NewLine();
      con.WriteLine(line);
      continue;
    }
    con.NewLine();
    con.WriteLine(kInvalidShortName);
  }

  // The number of iterations, clamped to 1..4999.
  con.WriteLine("ENTER NUMBER OF ITERATIONS ( < 5000 ), OR RETURN FOR DEFAULT 4999");
  const std::string answer = common::PromptText(con, "", {.question_mark = true});
  const int iterations = IterationsFromAnswer(con, answer);

  const StepResult result =
      StartAreaSteps(program, env, short_name, iterations, [&](AreaState& area) {
        con.WriteLine("PLEASE TYPE INITIAL INFORMATION FOR HEADER PAGE");
        area.requester = common::PromptText(con, "REQUESTED BY: ");
        area.area_name = common::PromptText(con, "FULL NAME OF THE ASSESSMENT AREA: ");
      });
  if (!result.ok) ShowRefusal(con, result.lines);
  return result.ok;
}

void RemoveScratchFiles(const Program& program, const std::string& dir, common::FileSystem& fs) {
  for (const std::string& name : program.scratch_files) fs.Remove(PathIn(dir, name));
}

}  // namespace assess
