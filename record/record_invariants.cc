#include "record/record_invariants.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/tables.h"
#include "common/tract_id.h"

namespace record {
namespace {

constexpr std::size_t kLongestText = 255;
constexpr int kLastModel = 99;
constexpr int kLastCount = 499;
constexpr std::int64_t kLastState = 2147483646;  // the generator's modulus less 1
constexpr float kMaxProbability = 1.000001f;
constexpr float kBeyondResults = 0x1p127f;  // a results record holds magnitudes below

// Checks one rule after another and keeps the first that breaks.
class Rules {
 public:
  explicit Rules(std::string* rule) : rule_(rule) {}

  bool Fail(std::string what) {
    *rule_ = std::move(what);
    return false;
  }
  bool Text(std::string_view name, std::string_view text) {
    if (text.size() > kLongestText) return Fail(std::string(name) + " is longer than 255 bytes");
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
      return Fail(std::string(name) + " holds a CR, LF or NUL byte");
    }
    return true;
  }
  bool TractId(std::string_view text) {
    const std::string problem = common::TractIdProblem(text);
    return problem.empty() || Fail("area.tract_id: " + problem);
  }
  bool Digest(std::string_view name, std::string_view text) {
    if (text.empty()) return true;
    if (text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos) {
      return true;
    }
    return Fail(std::string(name) + " is not a SHA-256 digest");
  }
  // "run.model 100 of run 2 is outside 1 to 99"
  bool Between(std::string_view name, std::string_view of, std::int64_t value, std::int64_t lo,
               std::int64_t hi) {
    if (value >= lo && value <= hi) return true;
    return Fail(std::string(name) + " " + std::to_string(value) + std::string(of) + " is outside " +
                std::to_string(lo) + " to " + std::to_string(hi));
  }
  bool Probability(std::string_view name, float p) {
    if (p >= 0.0f && p <= kMaxProbability) return true;
    return Fail(std::string(name) + " is outside 0 to 1");
  }

 private:
  std::string* rule_;
};

std::string OfRun(const Run& run) { return " of run " + std::to_string(run.run_id); }

bool AreaTexts(const AreaInfo& area, Rules& rules) {
  return rules.Text("area.short_name", area.short_name) &&
         rules.Text("area.requester", area.requester) &&
         rules.Text("area.area_name", area.area_name) &&
         rules.Text("area.request_date", area.request_date) &&
         rules.Text("area.created_at", area.created_at) &&
         rules.Text("area.program_version", area.program_version) && rules.TractId(area.tract_id) &&
         rules.Between("area.iterations", "", area.iterations, 1, 4999);
}

bool RunTexts(const Run& run, Rules& rules) {
  const std::string of = OfRun(run);
  return rules.Text("run.model_title" + of, run.model_title) &&
         rules.Digest("run.definition_sha256" + of, run.definition_sha256) &&
         rules.Text("run.parameter_file" + of, run.parameter_file) &&
         rules.Digest("run.parameter_sha256" + of, run.parameter_sha256) &&
         rules.Digest("run.tntable_sha256" + of, run.tntable_sha256) &&
         rules.Text("run.started_at" + of, run.started_at) &&
         rules.Text("run.finished_at" + of, run.finished_at) &&
         rules.Text("run.printout" + of, run.printout) &&
         rules.Text("run.added_at" + of, run.added_at.value_or(""));
}

bool RunSettings(const Run& run, Rules& rules) {
  const std::string of = OfRun(run);
  if (!rules.Between("run.model", of, run.model, 1, kLastModel)) return false;
  if (run.quantiles.empty()) return rules.Fail("run.quantiles" + of + " is empty");
  for (std::size_t i = 0; i < run.quantiles.size(); ++i) {
    if (!rules.Between("run.quantiles", of, run.quantiles[i], 0, kLastCount)) return false;
    if (i > 0 && run.quantiles[i] < run.quantiles[i - 1]) {
      return rules.Fail("run.quantiles" + of + " decrease");
    }
  }
  if (run.p0 && !(*run.p0 >= 0.0f && *run.p0 <= 1.0f)) {
    return rules.Fail("run.p0" + of + " is outside 0 to 1");
  }
  return rules.Between("run.seed_state", of, run.seed_state, 1, kLastState) &&
         rules.Between("run.end_state", of, run.end_state, 1, kLastState);
}

bool RunCounts(const Run& run, int iterations, Rules& rules) {
  const std::string of = OfRun(run);
  const std::size_t rows = static_cast<std::size_t>(run.quantiles.back()) + 1;
  if (run.counts.size() != rows) {
    return rules.Fail("run_count" + of + " does not cover the counts 0 to the last quantile");
  }
  std::int64_t frequencies = 0, deposits = 0;
  for (const CountRow& row : run.counts) {
    if (!rules.Probability("run_count.probability" + of, row.probability)) return false;
    frequencies += row.frequency;
    deposits += static_cast<std::int64_t>(row.deposits) * row.frequency;
  }
  if (frequencies != iterations) {
    return rules.Fail("run_count.frequency" + of + " does not sum to the iterations");
  }
  if (static_cast<double>(run.total_deposits) != static_cast<double>(deposits)) {
    return rules.Fail("run.total_deposits" + of + " is not the deposits of its counts");
  }
  if (run.draws != iterations + 11 * deposits) {
    return rules.Fail("run.draws" + of + " is not the draws of its counts");
  }
  return true;
}

bool HeldByResults(float amount) {
  return amount == 0.0f || (amount >= FLT_MIN && amount < kBeyondResults);
}

// Each listed commodity once, in code order, with one amount per iteration,
// every one of them an amount a results record holds.
bool Columns(std::string_view table, std::string_view of,
             const std::vector<CommodityAmounts>& columns, std::size_t iterations, Rules& rules) {
  int last_code = 0;
  for (const CommodityAmounts& column : columns) {
    if (column.code <= last_code || column.code > common::kCommodities) {
      return rules.Fail(std::string(table) + ".commodity " + std::to_string(column.code) +
                        " is out of order or range" + std::string(of));
    }
    last_code = column.code;
    if (column.amounts.size() != iterations) {
      return rules.Fail(std::string(table) + " of commodity " + std::to_string(column.code) +
                        std::string(of) + " does not hold one amount per iteration");
    }
    for (float amount : column.amounts) {
      if (!HeldByResults(amount)) {
        return rules.Fail(std::string(table) + ".amount of commodity " +
                          std::to_string(column.code) + std::string(of) +
                          " is not an amount of a results record");
      }
    }
  }
  return true;
}

bool AreaCounts(const std::vector<CountRow>& counts, int iterations, Rules& rules) {
  std::int64_t frequencies = 0;
  for (const CountRow& row : counts) {
    if (!rules.Probability("area_count.probability", row.probability)) return false;
    frequencies += row.frequency;
  }
  if (frequencies != iterations) {
    return rules.Fail("area_count.frequency does not sum to the iterations");
  }
  return true;
}

bool State(const AreaRecord& record, Rules& rules) {
  const ResumeState& state = record.state;
  if (!rules.Between("resume_state.generator", "", state.generator, 0, kLastState) ||
      !rules.Between("resume_state.last_model", "", state.last_model, 0, kLastModel) ||
      !rules.Digest("resume_state.totals_sha256", state.totals_sha256) ||
      !rules.Digest("resume_state.totals_printout_sha256", state.totals_printout_sha256) ||
      !rules.Digest("resume_state.model_printout_sha256", state.model_printout_sha256) ||
      !rules.Digest("resume_state.staged_totals_sha256", state.staged_totals_sha256)) {
    return false;
  }
  // A boot id is compared, never shown or used as a name; still, only what a
  // system gives (lower-case hexadecimal and dashes) is taken for one.
  if (!state.unsynced_plan && !state.unsynced_boot.empty()) {
    return rules.Fail("resume_state.unsynced_boot is set without the mark");
  }
  if (state.unsynced_boot.size() > 64 ||
      state.unsynced_boot.find_first_not_of("0123456789abcdef-") != std::string::npos) {
    return rules.Fail("resume_state.unsynced_boot is not a boot id");
  }
  if (!state.pending_run) return true;
  for (const Run& run : record.runs) {
    if (run.run_id == *state.pending_run && run.added_at) {
      return rules.Fail("resume_state.pending_run " + std::to_string(run.run_id) +
                        " is added already");
    }
  }
  return true;
}

// The amounts of commodity `code` in `columns`, or null when it is not listed.
const std::vector<float>* Column(const std::vector<CommodityAmounts>& columns, int code) {
  for (const CommodityAmounts& column : columns) {
    if (column.code == code) return &column.amounts;
  }
  return nullptr;
}

bool Totals(const AreaRecord& record, Rules& rules) {
  const auto n = static_cast<std::size_t>(record.area.iterations);
  if (!Columns("totals_amount", "", record.totals, n, rules)) return false;
  std::vector<float> sum(n);
  for (int code = 1; code <= common::kCommodities; ++code) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    bool listed = false;
    for (const Run& run : record.runs) {
      const std::vector<float>* amounts = run.added_at ? Column(run.amounts, code) : nullptr;
      if (amounts == nullptr) continue;
      listed = true;
      for (std::size_t k = 0; k < n; ++k) sum[k] = sum[k] + (*amounts)[k];
    }
    const std::vector<float>* totals = Column(record.totals, code);
    if (totals == nullptr && !listed) continue;
    for (std::size_t k = 0; k < n; ++k) {
      const float held = totals != nullptr ? (*totals)[k] : 0.0f;
      if (held != sum[k]) {
        return rules.Fail("totals_amount of commodity " + std::to_string(code) + " at iteration " +
                          std::to_string(k + 1) + " is not the sum of the added runs");
      }
    }
  }
  return true;
}

}  // namespace

bool IsRecordText(std::string_view text) {
  return text.size() <= kLongestText &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool CheckInvariants(const AreaRecord& record, std::string* rule) {
  Rules rules(rule);
  const int iterations = record.area.iterations;
  if (!AreaTexts(record.area, rules)) return false;
  for (const Run& run : record.runs) {
    if (!RunTexts(run, rules) || !RunSettings(run, rules) || !RunCounts(run, iterations, rules) ||
        !Columns("run_amount", OfRun(run), run.amounts, static_cast<std::size_t>(iterations),
                 rules)) {
      return false;
    }
  }
  for (const std::string& warning : record.warnings) {
    if (!rules.Text("warning.message", warning)) return false;
  }
  return AreaCounts(record.area_counts, iterations, rules) && State(record, rules) &&
         Totals(record, rules);
}

}  // namespace record
