// Fuzzes the results record files: the scratch file "A.SCR" and the totals
// file "A.TOT" of any length, with a completed run of 1 to 8 iterations in the
// state. Runs the real option 4 (adding the run to the totals and writing the
// totals printout) twice, then reads the scratch records back as the model
// printout does and builds that printout.
//
// Input: byte 0 the iterations, byte 1 flags (1: no scratch file, 2: no totals
// file, 4: a fresh totals file), byte 2 where the rest splits into the two
// files, byte 3 the run's deposit counts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "assess/model_printout.h"
#include "assess/printing.h"
#include "assess/results_file.h"
#include "assess/scratch_simulation.h"
#include "assess/state.h"
#include "assess/totals_add.h"
#include "common/clock.h"
#include "common/console_plain.h"
#include "common/failure.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kRecord = 184;

// The program state right after a completed run of model 7 in a fresh area.
void CompletedRun(assess::Program& program, int n, std::uint8_t counts) {
  program.normal = fuzz::ShippedNormalTable();
  program.area = {"A", "R", "F", "03-03-1994", static_cast<std::int16_t>(n), true};
  program.counts.area_prob[0] = 1.0f;
  program.counts.area_freq[0] = static_cast<std::int16_t>(n);
  program.run.model_number = 7;
  program.run.num_quantiles = 3;
  program.run.quantiles = {1, 2, 3};
  program.run.p0 = -1.0f;
  if (!engine::BuildCountTable(3, program.run.quantiles.data(), -1.0f, program.counts.model_prob)) {
    __builtin_trap();
  }
  for (int k = 0; k < n; ++k) ++program.counts.model_freq[(counts >> (k % 4 * 2)) & 3];
  program.counts.total_deposits = assess::TotalDeposits(program.counts.model_freq, 3);
  program.generator = 12345;
  program.run_to_add = true;
}

// Option 4 once; checks the all-or-nothing rule on the totals file.
bool AddOnce(assess::Program& program, assess::Env& env, const fuzz::WorkDir& dir, int n) {
  const std::string before = dir.Read("A.TOT");
  const std::string scratch = dir.Read("A.SCR");
  const std::int32_t generator = program.generator;
  const auto area_freq = program.counts.area_freq;
  assess::AddRunToTotals(program, env);
  const std::string after = dir.Read("A.TOT");
  if (dir.Read("A.SCR") != scratch) __builtin_trap();  // only read
  if (program.run_to_add) {                            // refused: nothing changed
    if (after != before || program.generator != generator ||
        program.counts.area_freq != area_freq) {
      __builtin_trap();
    }
    return false;
  }
  // Added: same length, the header's unused bytes and the surplus records kept.
  const std::size_t used = (static_cast<std::size_t>(n) + 1) * kRecord;
  if (after.size() != before.size() || before.size() < used ||
      after.compare(2, kRecord - 2, before, 2, kRecord - 2) != 0 ||
      after.compare(used, std::string::npos, before, used, std::string::npos) != 0 ||
      dir.Read("A.PRT") == "-") {
    __builtin_trap();
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OneThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::WorkDir dir;
  if (size < 4) return 0;
  const int n = 1 + data[0] % 8;
  const std::uint8_t flags = data[1];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t split = rest.size() * data[2] / 255;

  dir.Empty();
  if (!(flags & 1)) dir.Write("A.SCR", rest.substr(0, split));
  if (flags & 4) {
    dir.Write("A.TOT", assess::NewTotalsBytes("", n));
  } else if (!(flags & 2)) {
    dir.Write("A.TOT", rest.substr(split));
  }

  assess::Program program;
  CompletedRun(program, n, data[3]);
  std::istringstream in(std::string(8, '\n'));  // the keys of refusal screens
  std::ostringstream out;
  common::PlainConsole console(in, out);
  const common::FixedClock clock({1994, 3, 3}, 0);
  assess::Env env{console, clock, dir.path(), ""};
  try {
    if (AddOnce(program, env, dir, n)) {
      program.run_to_add = true;  // the same records once more, on a non-empty area
      AddOnce(program, env, dir, n);
    }
  } catch (const common::ProgramEnd&) {
    __builtin_trap();  // every refusal takes one key, and there are keys enough
  }
  assess::PrinterText(dir.Read("A.PRT"));

  // The model printout reads the scratch records back.
  assess::ResultsFile scratch;
  if (!scratch.OpenExisting(dir.File("A.SCR"))) return 0;
  std::vector<assess::Amounts> records;
  assess::Amounts sums{};
  assess::RecordBytes bytes{};
  for (int it = 1; it <= n; ++it) {
    if (!scratch.Read(it + 1, bytes)) return 0;
    records.push_back(assess::UnpackRecord(bytes));
    for (std::size_t c = 0; c < sums.size(); ++c) sums[c] = sums[c] + records.back()[c];
  }
  // A run's sums stay far inside the 4-byte range (its values are below 1E15).
  for (float sum : sums)
    if (!std::isfinite(sum)) return 0;
  const assess::ModelReport report{program.area,
                                   program.run,
                                   "FUZZ MODEL",
                                   sums,
                                   program.counts.model_freq,
                                   program.counts.model_prob,
                                   program.counts.total_deposits,
                                   records};
  assess::PrinterText(assess::BuildModelPrintout(report, [](std::string_view) {}));
  return 0;
}
