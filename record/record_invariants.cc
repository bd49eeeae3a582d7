/*
 * Decides whether an in-memory AreaRecord agrees with itself and, when it does not, leaves one
 * sentence naming the broken rule in the caller's string. The area's own texts and iteration count
 * come first. Then a region is judged by its members, leaves and totals, and an area by its runs,
 * area counts, resume state, totals and economic scenarios. The checks share one Rules object and
 * return false at the first failure, which ends the whole check. Their order matters: sizes and
 * ranges proved early are what later checks rely on when they index vectors by iteration, member
 * or run.
 */
#include "record/record_invariants.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "common/short_name.h"
#include "common/tables.h"
#include "common/tract_id.h"
#include "record/sha256.h"

namespace record {
namespace {

// Counted in bytes, so text with multi-byte characters reaches the limit with fewer than 255
// characters. The message in Rules::Text spells the number out and has to change with it.
constexpr std::size_t kLongestText = 255;
constexpr int kLastModel = 99;
// Bounds the quantiles and, through the last of them, the count table of a run: RunCounts asks for
// one row per count from 0, so at most 500 rows.
constexpr int kLastCount = 499;
constexpr std::int64_t kLastState = 2147483646;  // the generator's modulus less 1
// About 8 float steps above 1, so a probability that rounding has carried just past 1 still
// passes.
constexpr float kMaxProbability = 1.000001f;
constexpr float kBeyondResults = 0x1p127f;  // a results record holds magnitudes below

// Checks one rule after another and keeps the first that breaks.
class Rules {
 public:
  // The string belongs to the caller. It must not be null and must outlive this object, because
  // Fail writes through the pointer without a test.
  explicit Rules(std::string* rule) : rule_(rule) {}

  // Returns false so that a check can record its message and give up in one return statement. The
  // string is untouched until a rule breaks, so it means something only after a false result.
  bool Fail(std::string what) {
    *rule_ = std::move(what);
    return false;
  }
  bool Text(std::string_view name, std::string_view text) {
    if (text.size() > kLongestText) return Fail(std::string(name) + " is longer than 255 bytes");
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the view
    // would end before it and NUL bytes would pass.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
      return Fail(std::string(name) + " holds a CR, LF or NUL byte");
    }
    return true;
  }
  // An empty answer from TractIdProblem means the id is acceptable; otherwise the answer becomes
  // the tail of the message.
  bool TractId(std::string_view text) {
    const std::string problem = common::TractIdProblem(text);
    return problem.empty() || Fail("area.tract_id: " + problem);
  }
  bool Digest(std::string_view name, std::string_view text) {
    // Empty stands for "no digest" and passes. Callers that need one, such as Region and
    // ScenarioTexts, test for empty themselves first.
    if (text.empty()) return true;
    if (text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos) {
      return true;
    }
    return Fail(std::string(name) + " is not a SHA-256 digest");
  }
  // "run.model 100 of run 2 is outside 1 to 99"
  bool Between(std::string_view name, std::string_view of, std::int64_t value, std::int64_t lo,
               std::int64_t hi) {
    // Both ends belong to the range.
    if (value >= lo && value <= hi) return true;
    return Fail(std::string(name) + " " + std::to_string(value) + std::string(of) + " is outside " +
                std::to_string(lo) + " to " + std::to_string(hi));
  }
  bool Probability(std::string_view name, float p) {
    // Phrased as what is accepted, since NaN fails both comparisons and so falls through to the
    // failure.
    if (p >= 0.0f && p <= kMaxProbability) return true;
    return Fail(std::string(name) + " is outside 0 to 1");
  }

 private:
  std::string* rule_;
};

std::string OfRun(const Run& run) { return " of run " + std::to_string(run.run_id); }

// The bound on iterations is what lets later checks cast it to an unsigned size; a negative count
// would turn into a huge one. CheckInvariants therefore calls this before anything else.
bool AreaTexts(const AreaInfo& area, Rules& rules) {
  return rules.Text("area.short_name", area.short_name) &&
         rules.Text("area.requester", area.requester) &&
         rules.Text("area.area_name", area.area_name) &&
         rules.Text("area.request_date", area.request_date) &&
         rules.Text("area.created_at", area.created_at) &&
         rules.Text("area.program_version", area.program_version) && rules.TractId(area.tract_id) &&
         rules.Between("area.iterations", "", area.iterations, 1, 4999);
}

// A run without added_at is tested as an empty text, which passes. Whether a run was added matters
// later, in State, Totals and DepositsAgree.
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

// Has to pass before RunCounts, which reads the last quantile and needs the list to be non-empty
// and its values to be 0 or more.
bool RunSettings(const Run& run, Rules& rules) {
  const std::string of = OfRun(run);
  if (!rules.Between("run.model", of, run.model, 1, kLastModel)) return false;
  if (run.quantiles.empty()) return rules.Fail("run.quantiles" + of + " is empty");
  for (std::size_t i = 0; i < run.quantiles.size(); ++i) {
    if (!rules.Between("run.quantiles", of, run.quantiles[i], 0, kLastCount)) return false;
    // Equal neighbours are allowed: 0, 0, 2 passes and 0, 2, 1 fails. The order makes the last
    // quantile the largest, which RunCounts uses as the highest count.
    if (i > 0 && run.quantiles[i] < run.quantiles[i - 1]) {
      return rules.Fail("run.quantiles" + of + " decrease");
    }
  }
  // An absent p0 passes. The negated range also catches NaN, and the upper end is exactly 1,
  // without the slack that Rules::Probability gives.
  if (run.p0 && !(*run.p0 >= 0.0f && *run.p0 <= 1.0f)) {
    return rules.Fail("run.p0" + of + " is outside 0 to 1");
  }
  return rules.Between("run.seed_state", of, run.seed_state, 1, kLastState) &&
         rules.Between("run.end_state", of, run.end_state, 1, kLastState);
}

bool RunCounts(const Run& run, int iterations, Rules& rules) {
  const std::string of = OfRun(run);
  // Quantiles 0, 1, 3 call for 4 rows, for the counts 0 to 3.
  const std::size_t rows = static_cast<std::size_t>(run.quantiles.back()) + 1;
  if (run.counts.size() != rows) {
    return rules.Fail("run_count" + of + " does not cover the counts 0 to the last quantile");
  }
  std::int64_t frequencies = 0, deposits = 0;
  for (const CountRow& row : run.counts) {
    if (!rules.Probability("run_count.probability" + of, row.probability)) return false;
    frequencies += row.frequency;
    // Widened before the multiplication, so the product is formed in 64 bits rather than
    // overflowing an int.
    deposits += static_cast<std::int64_t>(row.deposits) * row.frequency;
  }
  if (frequencies != iterations) {
    return rules.Fail("run_count.frequency" + of + " does not sum to the iterations");
  }
  // Compared as doubles, which hold whole numbers exactly up to 2^53.
  if (static_cast<double>(run.total_deposits) != static_cast<double>(deposits)) {
    return rules.Fail("run.total_deposits" + of + " is not the deposits of its counts");
  }
  // One draw per iteration and 11 per deposit: 100 iterations with 40 deposits in all must show
  // 100 + 440 = 540 draws.
  if (run.draws != iterations + 11 * deposits) {
    return rules.Fail("run.draws" + of + " is not the draws of its counts");
  }
  return true;
}

// Accepts zero and normal floats from FLT_MIN to just under 2^127. Negative amounts, subnormals,
// infinities and NaN all fail, as does 2^127 itself although a float could hold it.
bool HeldByResults(float amount) {
  return amount == 0.0f || (amount >= FLT_MIN && amount < kBeyondResults);
}

// Each listed commodity once, in code order, with one amount per iteration,
// every one of them an amount a results record holds.
bool Columns(std::string_view table, std::string_view of,
             const std::vector<CommodityAmounts>& columns, std::size_t iterations, Rules& rules) {
  // Starting at 0 lets the one comparison below refuse codes under 1 as well as repeats and steps
  // back: 3, 7, 7 fails at the second 7.
  int last_code = 0;
  for (const CommodityAmounts& column : columns) {
    if (column.code <= last_code || column.code > common::kCommodities) {
      return rules.Fail(std::string(table) + ".commodity " + std::to_string(column.code) +
                        " is out of order or range" + std::string(of));
    }
    last_code = column.code;
    // Once this holds, Totals, ScopeHolds and others may index a column by iteration without
    // testing its length again.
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

// Looser than RunCounts: the rows need not cover a range of counts, only carry valid probabilities
// and frequencies that add up to the iterations.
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
  // Both numbers may be 0 here, whereas a run's own model and generator states start at 1.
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
  // Only a listed run that already has added_at contradicts the pending mark; an id that matches
  // no run passes.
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
    // The pointer leads into `columns` itself, so it holds only while that vector is left
    // unchanged.
    if (column.code == code) return &column.amounts;
  }
  return nullptr;
}

// Rebuilds each commodity's totals from the added runs and wants exact equality with the stored
// ones. The amounts of the runs must have passed Columns already, as CheckInvariants arranges,
// since they are indexed here up to n.
bool Totals(const AreaRecord& record, Rules& rules) {
  const auto n = static_cast<std::size_t>(record.area.iterations);
  if (!Columns("totals_amount", "", record.totals, n, rules)) return false;
  std::vector<float> sum(n);
  for (int code = 1; code <= common::kCommodities; ++code) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    bool listed = false;
    for (const Run& run : record.runs) {
      // A run not yet added contributes nothing, even though its amounts are in the record.
      const std::vector<float>* amounts = run.added_at ? Column(run.amounts, code) : nullptr;
      if (amounts == nullptr) continue;
      listed = true;
      // Summed in float and in the record's run order. Float addition rounds differently in
      // another order or precision, and the comparison below allows no tolerance.
      for (std::size_t k = 0; k < n; ++k) sum[k] = sum[k] + (*amounts)[k];
    }
    const std::vector<float>* totals = Column(record.totals, code);
    if (totals == nullptr && !listed) continue;
    for (std::size_t k = 0; k < n; ++k) {
      // A commodity missing from the totals counts as 0 at each iteration, so leaving it out
      // passes only when the added runs sum to 0 throughout.
      const float held = totals != nullptr ? (*totals)[k] : 0.0f;
      if (held != sum[k]) {
        return rules.Fail("totals_amount of commodity " + std::to_string(code) + " at iteration " +
                          std::to_string(k + 1) + " is not the sum of the added runs");
      }
    }
  }
  return true;
}

// The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would be
// negative and count as control characters. Tabs are refused along with the rest below 0x20.
bool Printable(std::string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string Identity(const RegionPart& part) {
  return part.short_name + " started " + part.created_at;
}

// Serves both members and leaves; `table` and the position, counted from 1, only shape the
// messages. The member number of a leaf is left to Region.
bool Part(std::string_view table, std::size_t position, const RegionPart& part, Rules& rules) {
  const std::string of = " of " + std::string(table) + " " + std::to_string(position);
  if (part.short_name.empty() || part.created_at.empty()) {
    return rules.Fail(std::string(table) + " " + std::to_string(position) +
                      " lacks a short name or a start time");
  }
  if (!rules.Text(std::string(table) + ".short_name" + of, part.short_name) ||
      !rules.Text(std::string(table) + ".created_at" + of, part.created_at)) {
    return false;
  }
  // Both reach terminals and pages in the combine's lines: a member is an
  // area or region named on a command line, started at a time kestonb wrote.
  if (!common::IsShortNameText(part.short_name)) {
    return rules.Fail(std::string(table) + ".short_name" + of + " is not a short name");
  }
  if (!Printable(part.created_at)) {
    return rules.Fail(std::string(table) + ".created_at" + of + " holds a control character");
  }
  const std::string problem = common::TractIdProblem(part.tract_id);
  if (!problem.empty()) return rules.Fail(std::string(table) + ".tract_id" + of + ": " + problem);
  return true;
}

// Members are checked in full before the leaves, because each leaf points at its member by a
// number counted from 1. The two tables must then agree: every member is covered, and no area is
// covered twice.
bool Region(const AreaRecord& record, Rules& rules) {
  if (!record.runs.empty()) return rules.Fail("run: a region has no runs");
  if (!record.area_counts.empty()) return rules.Fail("area_count: a region has no count rows");
  if (!record.inputs.empty()) return rules.Fail("input_file: a region has no inputs");
  if (!record.economics.empty()) {
    return rules.Fail("economic_scenario: a region has no screenings");
  }
  for (const std::string& warning : record.warnings) {
    if (!rules.Text("warning.message", warning)) return false;
  }
  const std::vector<RegionPart>& members = record.members;
  if (members.size() < 2) return rules.Fail("region_member: a region has 2 or more members");
  std::set<std::pair<std::string, std::string>> seen;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const RegionPart& m = members[i];
    if (!Part("region_member", i + 1, m, rules)) return false;
    const std::string digest =
        "region_member.totals_sha256 of region_member " + std::to_string(i + 1);
    // Digest lets an empty text pass, but a member must name the totals it was combined from, so
    // empty is refused here.
    if (m.totals_sha256.empty()) return rules.Fail(digest + " is not a SHA-256 digest");
    if (!rules.Digest(digest, m.totals_sha256)) return false;
    // emplace reports false when the pair of short name and start time is already in the set. The
    // same short name with another start time is a different member.
    if (!seen.emplace(m.short_name, m.created_at).second) {
      return rules.Fail("region_member: " + Identity(m) + " is a member twice");
    }
  }
  // Leaves come member by member; an area member is its own one leaf.
  std::vector<int> covered(members.size(), 0);
  // Emptied before reuse, since an area member and its own leaf rightly carry the same pair and
  // would otherwise count as a repeat.
  seen.clear();
  // Starting at 1 also refuses member numbers below 1. Leaves numbered 1, 1, 2 pass; 1, 2, 1 fails
  // at the third.
  int last = 1;
  for (std::size_t i = 0; i < record.leaves.size(); ++i) {
    const RegionPart& leaf = record.leaves[i];
    if (!Part("region_leaf", i + 1, leaf, rules)) return false;
    if (leaf.member < last || leaf.member > static_cast<int>(members.size())) {
      return rules.Fail("region_leaf.member " + std::to_string(leaf.member) + " of region_leaf " +
                        std::to_string(i + 1) + " is out of member order");
    }
    last = leaf.member;
    const RegionPart& m = members[static_cast<std::size_t>(leaf.member - 1)];
    if (m.kind == RecordKind::kArea &&
        (leaf.short_name != m.short_name || leaf.created_at != m.created_at ||
         leaf.tract_id != m.tract_id)) {
      return rules.Fail("region_leaf " + std::to_string(i + 1) + " is not the area member " +
                        std::to_string(leaf.member) + " itself");
    }
    ++covered[static_cast<std::size_t>(leaf.member - 1)];
    if (!seen.emplace(leaf.short_name, leaf.created_at).second) {
      return rules.Fail("region_leaf: the area " + Identity(leaf) + " is covered twice");
    }
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    const bool area = members[i].kind == RecordKind::kArea;
    // The order test above lets a member be skipped, so coverage is counted: exactly 1 leaf for an
    // area, at least 2 for a member that is a region.
    if (area ? covered[i] != 1 : covered[i] < 2) {
      return rules.Fail("region_leaf: member " + std::to_string(i + 1) + " covers " +
                        std::to_string(covered[i]) + " areas");
    }
  }
  // A region has no runs to add up, so its totals are checked for order, length and range of
  // amounts alone.
  return Columns("totals_amount", "", record.totals,
                 static_cast<std::size_t>(record.area.iterations), rules);
}

// A text that reaches a terminal or a report as it is: no control bytes.

bool ScenarioTexts(const EconomicScenario& s, const std::string& of, Rules& rules) {
  if (s.name.empty()) return rules.Fail("economic_scenario.name is empty");
  if (!rules.Text("economic_scenario.name" + of, s.name) ||
      !rules.Text("economic_scenario.currency" + of, s.currency) ||
      !rules.Text("economic_scenario.program_version" + of, s.program_version) ||
      !rules.Text("economic_scenario.screened_at" + of, s.screened_at) ||
      !rules.Digest("economic_scenario.totals_sha256" + of, s.totals_sha256)) {
    return false;
  }
  if (!Printable(s.name) || !Printable(s.currency)) {
    return rules.Fail("economic_scenario.name or currency" + of + " holds a control character");
  }
  // Unlike totals_sha256, which is empty when no totals were screened, the digest of the
  // scenario's text is required.
  if (s.sha256.empty()) {
    return rules.Fail("economic_scenario.sha256" + of + " is not a SHA-256 digest");
  }
  if (!rules.Digest("economic_scenario.sha256" + of, s.sha256)) return false;
  // Recomputed from the text, so the text and its digest have to be changed together.
  if (Sha256Hex(s.text) != s.sha256) {
    return rules.Fail("economic_scenario.text" + of + " does not have its digest");
  }
  return true;
}

bool ScenarioSettings(const EconomicScenario& s, const std::string& of, Rules& rules) {
  // The hurdle may be negative but must be finite. Negating the accepted range makes a NaN
  // discount rate fail too.
  if (!(s.discount_rate >= 0 && s.discount_rate <= 1) || !std::isfinite(s.hurdle)) {
    return rules.Fail("economic_scenario.discount_rate or hurdle" + of + " is out of range");
  }
  for (const auto* index : {&s.capital_index, &s.operating_index}) {
    for (std::size_t i = 0; i < index->size(); ++i) {
      const auto& [year, value] = (*index)[i];
      // Years must rise strictly, which rules out a repeated year; gaps between years are allowed.
      if ((i > 0 && year <= (*index)[i - 1].first) || !(value > 0) || !std::isfinite(value)) {
        return rules.Fail("economic_index" + of + " is not one positive value per year");
      }
    }
  }
  for (const EconomicPrice& p : s.prices) {
    // all_of is true for an empty list, so a price that names no models passes.
    const bool models = std::all_of(p.models.begin(), p.models.end(),
                                    [](int m) { return m >= 1 && m <= kLastModel; });
    if (p.commodity < 1 || p.commodity > common::kCommodities || !models || !(p.price > 0) ||
        !std::isfinite(p.price) || !(p.recovery >= 0 && p.recovery <= 1) ||
        !(p.payable >= 0 && p.payable <= 1) || !(p.charge >= 0) || !std::isfinite(p.charge)) {
      return rules.Fail("economic_price of commodity " + std::to_string(p.commodity) + of +
                        " is out of range");
    }
    // The basis has its own limit of 1000 bytes, and Printable already refuses CR, LF and NUL in
    // it. If Text fails on the unit, the message it wrote is replaced by the one below.
    if (!rules.Text("economic_price.unit" + of, p.unit) || !Printable(p.unit) ||
        p.basis.size() > 1000 || !Printable(p.basis)) {
      return rules.Fail("economic_price.unit or basis" + of +
                        " is not a printable text of at most 1000 bytes");
    }
  }
  for (std::size_t i = 0; i < s.unpriced.size(); ++i) {
    if (s.unpriced[i] < 1 || s.unpriced[i] > common::kCommodities ||
        (i > 0 && s.unpriced[i] <= s.unpriced[i - 1])) {
      return rules.Fail("economic_scenario.unpriced" + of + " is not a list of commodity codes");
    }
  }
  if (s.price_factors.empty()) return rules.Fail("economic_factor" + of + " lists no factor");
  for (double f : s.price_factors) {
    // A factor of 0 is allowed, and the factors need not be in any order; Scopes follows the order
    // in which they are listed.
    if (!(f >= 0) || !std::isfinite(f)) {
      return rules.Fail("economic_factor.price_factor" + of + " is not finite and 0 or more");
    }
  }
  return true;
}

// Economic sums leave out deposits of the in-place sums and may add a
// deposit's variables of one commodity before they join the sum, so they
// can pass the in-place amount by rounding alone: by at most 2^-22 of it
// per deposit of the iteration.
bool AtMostInPlace(float economic, float in_place, std::int32_t deposits) {
  // For 1000 in place and 3 deposits the slack is 1000 * 4 / 2^22, about 0.00095. With nothing in
  // place it is 0, so the economic amount must be 0 as well.
  const double slack = static_cast<double>(in_place) * (deposits + 1) * 0x1p-22;
  return static_cast<double>(economic) <= static_cast<double>(in_place) + slack;
}

// A null `in_place` means there is nothing to compare with, and the economic amounts then only
// have to be finite and not negative.
bool ScopeHolds(const EconomicScope& scope, const std::vector<CommodityAmounts>* in_place,
                std::size_t n, const std::string& of, Rules& rules) {
  if (scope.deposits.size() != n || scope.economic_deposits.size() != n ||
      scope.extrapolated.size() != n || scope.no_ore.size() != n || scope.npv_sum.size() != n) {
    return rules.Fail("economic_scope" + of + " does not hold one entry per iteration");
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::int32_t d = scope.deposits[k];
    // A negative d fails as well: each count is then either below 0 or above d.
    if (scope.economic_deposits[k] < 0 || scope.economic_deposits[k] > d ||
        scope.extrapolated[k] < 0 || scope.extrapolated[k] > d || scope.no_ore[k] < 0 ||
        scope.no_ore[k] > d) {
      return rules.Fail("economic_scope" + of + " counts more deposits than it has at iteration " +
                        std::to_string(k + 1));
    }
    if (!std::isfinite(scope.npv_sum[k])) {
      return rules.Fail("economic_scope.npv_sum" + of + " is not finite");
    }
    // The length is tested inside because these columns are not checked until the loop further
    // down; without it a short column would be read past its end.
    const bool amounts = std::any_of(
        scope.amounts.begin(), scope.amounts.end(),
        [&](const CommodityAmounts& c) { return c.amounts.size() == n && c.amounts[k] != 0.0f; });
    // One direction only: an iteration with an economic deposit may still have an NPV sum of 0.
    if (scope.economic_deposits[k] == 0 && (scope.npv_sum[k] != 0 || amounts)) {
      return rules.Fail("economic_scope" + of +
                        " has an NPV sum or economic amount without an economic deposit at "
                        "iteration " +
                        std::to_string(k + 1));
    }
  }
  int last_code = 0;
  for (const CommodityAmounts& column : scope.amounts) {
    if (column.code <= last_code || column.code > common::kCommodities ||
        column.amounts.size() != n) {
      return rules.Fail("economic_amount of commodity " + std::to_string(column.code) + of +
                        " is out of order or does not hold one amount per iteration");
    }
    last_code = column.code;
    // With amounts in place given but this commodity not listed among them, the limit becomes 0,
    // so any positive economic amount fails.
    const std::vector<float>* held = in_place != nullptr ? Column(*in_place, column.code) : nullptr;
    for (std::size_t k = 0; k < n; ++k) {
      const float a = column.amounts[k];
      const bool ok = std::isfinite(a) && a >= 0.0f &&
                      (in_place == nullptr ||
                       AtMostInPlace(a, held != nullptr ? (*held)[k] : 0.0f, scope.deposits[k]));
      if (!ok) {
        return rules.Fail("economic_amount of commodity " + std::to_string(column.code) + of +
                          " at iteration " + std::to_string(k + 1) +
                          " is above the in-place amount");
      }
    }
  }
  return true;
}

// A run's scope has its deposits in every iteration: as many iterations with
// d deposits as its count table says. The current totals' scope has the
// added runs' deposits, iteration by iteration.
bool DepositsAgree(const AreaRecord& record, const EconomicScenario& s, std::size_t first,
                   std::size_t r, std::size_t screened, bool current, const std::string& where,
                   Rules& rules) {
  // `first` is the index where the scopes of one price factor begin, and r is the place within
  // that group.
  const EconomicScope& scope = s.scopes[first + r];
  if (r < screened) {
    const std::vector<CountRow>& counts = record.runs[r].counts;
    std::vector<int> seen(counts.size());
    for (std::int32_t d : scope.deposits) {
      // Stopping early still ends in a failure. The frequencies sum to the iterations, as
      // RunCounts proved, so a tally cut short must differ in some row: deposits 0, 5, 0 against
      // frequencies 2, 1 tally 1, 0.
      if (d < 0 || static_cast<std::size_t>(d) >= seen.size()) break;
      ++seen[static_cast<std::size_t>(d)];
    }
    for (std::size_t d = 0; d < counts.size(); ++d) {
      if (seen[d] != counts[d].frequency) {
        return rules.Fail("economic_scope.deposits" + where +
                          " do not match the run's deposit counts");
      }
    }
    return true;
  }
  // An added run without a scope (made after the screening) leaves the sum unknown.
  for (std::size_t k = screened; k < record.runs.size(); ++k) {
    if (record.runs[k].added_at) return true;
  }
  // The totals have changed since the screening, so the runs added now need not be those the
  // totals' scope was made from.
  if (!current) return true;
  for (std::size_t k = 0; k < scope.deposits.size(); ++k) {
    std::int64_t sum = 0;
    for (std::size_t q = 0; q < screened; ++q) {
      // Adds the scopes of the same price factor, whose deposits are therefore read at `first` +
      // q.
      if (record.runs[q].added_at) sum += s.scopes[first + q].deposits[k];
    }
    if (sum != scope.deposits[k]) {
      return rules.Fail("economic_scope.deposits" + where +
                        " are not the added runs' at iteration " + std::to_string(k + 1));
    }
  }
  return true;
}

// Per price factor, in the scenario's order: a scope for each run by run_id,
// then the totals' (run_id 0) exactly when totals were screened. The runs
// screened are the record's first ones: runs made after the screening have
// no scope.
bool Scopes(const AreaRecord& record, const EconomicScenario& s, const std::string& of,
            RuleScope rule_scope, Rules& rules) {
  const bool totals = !s.totals_sha256.empty();
  const std::size_t factors = s.price_factors.size();
  // With 3 factors, 2 runs and the totals there are 9 scopes, 3 per factor. Index 5 then belongs
  // to factor 5 / 3 = 1 and place 5 % 3 = 2, the totals.
  const std::size_t per = factors > 0 ? s.scopes.size() / factors : 0;
  // The tests run in this order for a reason: factors is compared with 0 before the remainder is
  // taken, and `per` is known to be at least 1 before 1 is subtracted for the totals, as the
  // unsigned value would wrap. No scopes at all passes when no totals were screened.
  if (factors == 0 || s.scopes.size() % factors != 0 || per < (totals ? 1u : 0u) ||
      per - (totals ? 1 : 0) > record.runs.size()) {
    return rules.Fail("economic_scope" + of + " does not hold one scope per price factor and run" +
                      (totals ? " and the totals" : ""));
  }
  const std::size_t screened = per - (totals ? 1 : 0);
  // The stored totals are of the screened totals only while no addition
  // changed them since.
  const bool current = totals && s.totals_sha256 == record.state.totals_sha256;
  const auto n = static_cast<std::size_t>(record.area.iterations);
  for (std::size_t i = 0; i < s.scopes.size(); ++i) {
    const EconomicScope& scope = s.scopes[i];
    const std::size_t r = i % per;
    // Without screened totals `screened` equals `per`, which a remainder never reaches, so each
    // scope is then a run's.
    const bool is_totals = r == screened;
    const int run_id = is_totals ? 0 : record.runs[r].run_id;
    const std::string where =
        (is_totals ? std::string(" of the totals") : " of run " + std::to_string(run_id)) + of;
    if (scope.run_id != run_id) {
      return rules.Fail("economic_scope.run_id " + std::to_string(scope.run_id) + of +
                        " is missing, repeated or out of order");
    }
    // Compared bit for bit, with no tolerance; even 0.0 and -0.0 count as different.
    if (std::bit_cast<std::uint64_t>(scope.price_factor) !=
        std::bit_cast<std::uint64_t>(s.price_factors[i / per])) {
      return rules.Fail("economic_scope.price_factor" + where + " is not its factor's");
    }
    // Read without the runs' amounts, a run's scope is not compared with them.
    const bool runs = rule_scope == RuleScope::kWhole;
    const std::vector<CommodityAmounts>* in_place =
        is_totals ? (current ? &record.totals : nullptr)
                  : (runs ? &record.runs[r].amounts : nullptr);
    if (!ScopeHolds(scope, in_place, n, where, rules)) return false;
  }
  // A second pass, because the totals' deposits are added up from the scopes of several runs, and
  // ScopeHolds must first have proved that each of them has n entries.
  for (std::size_t i = 0; i < s.scopes.size(); ++i) {
    const std::size_t r = i % per;
    const std::string where = (r == screened ? std::string(" of the totals")
                                             : " of run " + std::to_string(record.runs[r].run_id)) +
                              of;
    if (!DepositsAgree(record, s, i - r, r, screened, current, where, rules)) return false;
  }
  return true;
}

bool Economics(const AreaRecord& record, RuleScope rule_scope, Rules& rules) {
  for (std::size_t i = 0; i < record.economics.size(); ++i) {
    const EconomicScenario& s = record.economics[i];
    const std::string of = " of scenario " + std::to_string(i + 1);
    // Names must differ within a record; the message gives the position of the later of the two.
    for (std::size_t j = 0; j < i; ++j) {
      if (record.economics[j].name == s.name) {
        return rules.Fail("economic_scenario.name" + of + " appears twice");
      }
    }
    if (!ScenarioTexts(s, of, rules) || !ScenarioSettings(s, of, rules) ||
        !Scopes(record, s, of, rule_scope, rules)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The same test as Rules::Text, without a message. The two must change together, or a text
// accepted here could fail in CheckInvariants.
bool IsRecordText(std::string_view text) {
  return text.size() <= kLongestText &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Returns true and leaves `rule` alone when the record holds together; otherwise `rule` has the
// reason. `scope` affects only areas.
bool CheckInvariants(const AreaRecord& record, std::string* rule, RuleScope scope) {
  Rules rules(rule);
  const int iterations = record.area.iterations;
  if (!AreaTexts(record.area, rules)) return false;
  // Region ends the check, so the resume state of a region is not examined here.
  if (record.area.kind == RecordKind::kRegion) return Region(record, rules);
  if (!record.members.empty() || !record.leaves.empty()) {
    return rules.Fail("region_member: an area has no members");
  }
  for (const Run& run : record.runs) {
    // The order is needed: RunSettings proves the quantiles that RunCounts reads, and the count
    // tables and columns proved here are used again by Totals and Economics.
    if (!RunTexts(run, rules) || !RunSettings(run, rules) || !RunCounts(run, iterations, rules) ||
        !Columns("run_amount", OfRun(run), run.amounts, static_cast<std::size_t>(iterations),
                 rules)) {
      return false;
    }
  }
  for (const std::string& warning : record.warnings) {
    if (!rules.Text("warning.message", warning)) return false;
  }
  if (!AreaCounts(record.area_counts, iterations, rules) || !State(record, rules)) return false;
  // Without the amounts of the runs the totals cannot be added up again, so only their form is
  // checked. Totals makes the same Columns call itself in the other case, so both paths prove the
  // columns before Economics reads them.
  if (scope == RuleScope::kWithoutRunAmounts) {
    return Columns("totals_amount", "", record.totals, static_cast<std::size_t>(iterations),
                   rules) &&
           Economics(record, scope, rules);
  }
  return Totals(record, rules) && Economics(record, scope, rules);
}

}  // namespace record
