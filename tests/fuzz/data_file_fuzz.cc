// Fuzzes the grade-tonnage data file and the whole preparation that follows
// it (suites, mean products, EMPDIST, correlations, factors, the parameter
// file and report lines), in memory, with the shipped normal table.
//
// The first byte picks the model definition (1, 2 or 3 metals); the rest, at
// most 512 bytes, is the data file, so that one input costs few conversions.
// A refusal must be one line naming the data file or the parameter file; an
// accepted model must give a parameter file of the stated shape whose every
// value fits its field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/format.h"
#include "common/limits.h"
#include "common/model_def.h"
#include "common/normal_table.h"
#include "prep/param_file.h"
#include "prep/prep_report.h"
#include "prep/prep_state.h"
#include "prep/prepare.h"
#include "tests/fuzz/fuzz_support.h"

#ifndef KESTON_SOURCE_DIR
#error "KESTON_SOURCE_DIR must name the source tree (for examples/TNTABLE.DAT)"
#endif

namespace {

constexpr std::size_t kMaxData = 512;

const char* const kDefinitions[] = {
    "GT7.DAT\r\nMOD7.PAR\r\nONE METAL\r\n1\r\n19,2\r\n",
    "GT7.DAT\r\nMOD7.PAR\r\n\"TWO METALS, CU AU\"\r\n2\r\n19,2,4\r\n",
    "GT7.DAT\r\nMOD7.PAR\r\nTHREE METALS\r\n3\r\n19,2,4,8\r\n",
};

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Every value of a line went through "###########.#####": 17 characters each,
// a digit before the point, five after, no overflow mark. Only a tonnage (the
// first value of a quantile line) may fill all 11 integer positions.
void CheckValuesLine(const std::string& line, int count, bool quantiles) {
  if (line.size() != 17u * static_cast<std::size_t>(count)) __builtin_trap();
  for (int i = 0; i < count; ++i) {
    const std::string_view field(line.data() + 17 * i, 17);
    if (field.find('%') != std::string_view::npos || field[11] != '.' || field[10] < '0' ||
        field[10] > '9') {
      __builtin_trap();
    }
    if (field[0] != ' ' && !(quantiles && i == 0 && field[0] >= '1' && field[0] <= '9')) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::OneThread();
  fuzz::ShippedNormalTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size - 1 > kMaxData) return 0;
  const std::string_view contents(reinterpret_cast<const char*>(data) + 1, size - 1);

  prep::PrepState state;
  state.normal = fuzz::ShippedNormalTable();
  state.model_number = 7;
  std::string error;
  if (!common::ParseModelDefinition("7.DEF", kDefinitions[data[0] % 3], state.def, &error)) {
    __builtin_trap();
  }
  std::vector<std::string> screen;
  error.clear();
  if (!prep::Prepare(
          state, contents, [&screen](const std::string& line) { screen.push_back(line); },
          &error)) {
    const std::string_view line = error;
    if (line.empty() || line.find('\n') != std::string_view::npos) __builtin_trap();
    if (!StartsWith(line, "GT7.DAT: ") && !StartsWith(line, "MOD7.PAR: TONNAGE ")) {
      __builtin_trap();
    }
    return 0;
  }
  if (!error.empty()) __builtin_trap();

  // The suites cut the kept deposits into runs of descending masks.
  const int nvar = state.nvar();
  const int nsuite = state.nsuite();
  const int kept = static_cast<int>(state.deposits.size());
  if (kept < 1 || kept > common::kMaxKeptDeposits || nsuite < 1 || nsuite > prep::kMaxSuites) {
    __builtin_trap();
  }
  int next_row = 0;
  double proportions = 0.0;
  for (int s = 0; s < nsuite; ++s) {
    const prep::Suite& suite = state.suites[s];
    if (suite.first != next_row || suite.last < suite.first) __builtin_trap();
    if (s > 0 && !(suite.mask < state.suites[s - 1].mask)) __builtin_trap();
    for (int d = suite.first; d <= suite.last; ++d) {
      if (state.deposits[d].mask != suite.mask || (suite.mask & 1) == 0) __builtin_trap();
    }
    next_row = suite.last + 1;
    proportions += suite.proportion;
    for (int r = 0; r < prep::kMaxVariables; ++r) {
      // A cut row (diagonal 0) keeps the rounding of a large square in its
      // cut entry, which may then pass 1 (at most about 2.24).
      const float bound = state.factors[s][r][r] == 0.0f ? 2.25f : 1.0f;
      for (int c = 0; c < prep::kMaxVariables; ++c) {
        const float l = state.factors[s][r][c];
        if (!(std::fabs(l) <= bound) || (c > r && l != 0.0f)) __builtin_trap();
      }
    }
  }
  if (next_row != kept || std::fabs(proportions - 1.0) > 1e-4) __builtin_trap();
  const std::string first_line =
      "SUITE " + common::PlainInt(1) + " OUT OF " + common::PlainInt(nsuite);
  if (static_cast<int>(screen.size()) < nsuite || screen.front() != first_line) __builtin_trap();

  // The parameter file: 1 + NSUITE * (27 + NVAR) lines, every value in its field.
  const std::vector<std::string> lines = prep::ParameterFileLines(state);
  if (lines.size() != 1u + static_cast<std::size_t>(nsuite) * (27u + nvar)) __builtin_trap();
  if (lines[0] != common::ParameterCountsLine(nsuite, nvar)) __builtin_trap();
  for (int s = 0; s < nsuite; ++s) {
    const std::size_t at = 1 + static_cast<std::size_t>(s) * (27 + nvar);
    for (int l = 0; l < 26 + nvar; ++l) CheckValuesLine(lines[at + l], nvar, l < 26);
    CheckValuesLine(lines[at + 26 + nvar], 1, false);
  }
  const std::vector<std::string> header = prep::ReportHeader(state, common::Date{1994, 3, 3}, 0);
  if (header.size() != 8u + static_cast<std::size_t>(nvar)) __builtin_trap();
  const std::string text = common::JoinLines(lines);
  if (text.size() < lines.size() * 2) __builtin_trap();
  return 0;
}
