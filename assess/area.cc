#include "assess/area.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "assess/refusal.h"
#include "assess/results_file.h"
#include "common/atomic_file.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/interrupt.h"
#include "common/number_text.h"
#include "common/prompt.h"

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

bool IsShortNameText(std::string_view name) {
  if (name.empty() || name.size() > 8 || name[0] == '-') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool IsValidShortName(const std::string& name, const std::string& dir) {
  return IsShortNameText(name) && !IsDirectory(PathIn(dir, name)) &&
         !IsDirectory(PathIn(dir, name + ".TOT"));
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

bool StageNewTotalsFile(const std::string& dir, const std::string& name, int iterations,
                        common::StagedFile& file, std::string& error) {
  const std::string path = PathIn(dir, name);
  // The in-place write of a new totals file could not change a file the user
  // made read-only; the replacement does not either.
  if (common::IsMadeReadOnly(path)) {
    error = name + ": " + common::kReadOnly;
    return false;
  }
  std::string old;
  const common::OpenStatus read = common::ReadFileAt(path, name, old, error);
  if (read != common::OpenStatus::kOk && read != common::OpenStatus::kNotFound) return false;
  if (!file.Create(path) || !file.Append(NewTotalsBytes(old, iterations)) || !file.Finish()) {
    error = name + ": " + file.cause();
    return false;
  }
  return true;
}

}  // namespace

bool StartArea(Program& program, Env& env) {
  Console& con = env.console;
  // The existing totals files.
  con.Clear();
  for (const std::string& line : TotalsListing(env.dir)) con.WriteLine(line);

  // The short name, asked again until it can name files.
  std::string short_name;
  for (;;) {
    con.Locate(25, 1);
    con.Write("PLEASE ENTER A SHORT NAME FOR THE AREA: ");
    short_name = common::PromptText(con, "", {.question_mark = true, .stay_on_line = true});
    if (IsValidShortName(short_name, env.dir)) break;
    con.NewLine();
    con.WriteLine(kInvalidShortName);
  }

  // The number of iterations, clamped to 1..4999.
  con.WriteLine("ENTER NUMBER OF ITERATIONS ( < 5000 ), OR RETURN FOR DEFAULT 4999");
  const std::string answer = common::PromptText(con, "", {.question_mark = true});
  const int iterations = IterationsFromAnswer(con, answer);

  // The totals file of N + 1 zero records, complete under a temporary
  // name; it replaces the old one only when the whole start has succeeded.
  con.WriteLine("CREATING TOTALS FILE FOR ASSESSMENT AREA");
  const std::string totals_name = short_name + ".TOT";
  common::StagedFile totals;
  std::string error;
  if (!StageNewTotalsFile(env.dir, totals_name, iterations, totals, error)) {
    ShowRefusal(con, {error});
    return false;
  }

  // The header texts.
  con.WriteLine("PLEASE TYPE INITIAL INFORMATION FOR HEADER PAGE");
  AreaState area;
  area.short_name = short_name;
  area.iterations = static_cast<std::int16_t>(iterations);
  area.requester = common::PromptText(con, "REQUESTED BY: ");
  area.full_name = common::PromptText(con, "FULL NAME OF THE ASSESSMENT AREA: ");

  // The request date and the area main file; the totals file goes in
  // place last.
  area.request_date = common::FormatDate(env.clock.Today());
  const std::string main_text =
      area.requester + "\r\n" + area.full_name + "\r\n" + area.request_date + "\r\n";
  common::StagedFile main_file;
  const bool staged = main_file.Create(PathIn(env.dir, short_name)) &&
                      main_file.Append(main_text) && main_file.Finish();
  if (staged) common::SafePoint();  // a signal: the start is given up before any rename
  if (!staged || !main_file.Commit()) {
    ShowRefusal(con, {short_name + ": " + main_file.cause()});
    return false;
  }
  if (!totals.Commit()) {
    ShowRefusal(con, {totals_name + ": " + totals.cause()});
    return false;
  }

  area.started = program.area.started;
  program.area = area;
  const std::string scratch = short_name + ".SCR";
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
  return true;
}

void RemoveScratchFiles(const Program& program, const std::string& dir) {
  for (const std::string& name : program.scratch_files) ::unlink(PathIn(dir, name).c_str());
}

}  // namespace assess
