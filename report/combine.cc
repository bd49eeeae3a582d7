#include "report/combine.h"

#include <algorithm>
#include <cfloat>
#include <set>
#include <utility>

#include "common/tables.h"

namespace report {
namespace {

using Identity = std::pair<std::string, std::string>;  // short name, start time

constexpr float kBeyondResults = 0x1p127f;  // a record holds amounts below

Identity IdentityOf(const record::AreaInfo& a) { return {a.short_name, a.created_at}; }

bool IsRegion(const CombineMember& m) { return m.area.kind == record::RecordKind::kRegion; }

// The areas a member covers: a region's leaves, an area itself.
std::vector<record::RegionPart> LeavesOf(const CombineMember& m, int position) {
  std::vector<record::RegionPart> leaves = m.leaves;
  if (!IsRegion(m)) {
    leaves = {record::RegionPart{m.area.short_name, m.area.created_at, m.area.tract_id,
                                 record::RecordKind::kArea, "", 0}};
  }
  for (record::RegionPart& l : leaves) {
    l.kind = record::RecordKind::kArea;
    l.totals_sha256.clear();
    l.member = position;
  }
  return leaves;
}

// The first member named twice: of the members whose identity comes again,
// the one that comes first, with its next repetition (the first pair i < k).
bool SameMemberTwice(const std::vector<CombineMember>& members, std::string* error) {
  std::map<Identity, std::vector<std::size_t>> seen;
  for (std::size_t i = 0; i < members.size(); ++i) seen[IdentityOf(members[i].area)].push_back(i);
  std::optional<std::pair<std::size_t, std::size_t>> first;
  for (const auto& [id, at] : seen) {
    if (at.size() > 1 && (!first || at[0] < first->first)) first = {{at[0], at[1]}};
  }
  if (!first) return false;
  const CombineMember& a = members[first->first];
  *error = a.name + " AND " + members[first->second].name + " ARE THE SAME " +
           (IsRegion(a) ? "REGION" : "AREA") + " (" + a.area.short_name + ", STARTED " +
           a.area.created_at + ")";
  return true;
}

// An area covered by two members (a region holds it, and it is named too, or
// two regions hold it): the first such area in the order of the leaves.
bool AreaCoveredTwice(const std::vector<CombineMember>& members, std::string* error) {
  std::map<Identity, std::size_t> by;  // the member that covers it first
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (const record::RegionPart& l : LeavesOf(members[i], 0)) {
      const auto [it, fresh] = by.emplace(Identity{l.short_name, l.created_at}, i);
      if (fresh) continue;
      *error = l.short_name + " IS COUNTED TWICE: IN " + members[it->second].name + " AND IN " +
               members[i].name + " (" + l.short_name + ", STARTED " + l.created_at + ")";
      return true;
    }
  }
  return false;
}

}  // namespace

CombineMember MemberOf(const std::string& name, const record::AreaRecord& record) {
  CombineMember m;
  m.name = name;
  // The texts the checks and the region keep, no more: a member costs a few
  // short texts, whatever its record holds.
  m.area.short_name = record.area.short_name;
  m.area.created_at = record.area.created_at;
  m.area.tract_id = record.area.tract_id;
  m.area.iterations = record.area.iterations;
  m.area.kind = record.area.kind;
  m.any_added = std::any_of(record.runs.begin(), record.runs.end(),
                            [](const record::Run& r) { return r.added_at.has_value(); });
  if (!record.runs.empty()) m.first_seed = record.runs.front().seed_state;
  m.totals_sha256 = record.state.totals_sha256;
  m.leaves = record.leaves;
  return m;
}

bool Combination::Add(const std::string& name, const record::AreaRecord& member,
                      std::string* error) {
  const int n = member.area.iterations;
  for (std::size_t i = 0; i < member.totals.size(); ++i) {
    const record::CommodityAmounts& c = member.totals[i];
    if (c.code < 1 || c.code > common::kCommodities ||
        (i > 0 && member.totals[i - 1].code >= c.code)) {
      *error = "COMMODITY " + std::to_string(c.code) + " OF THE TOTALS IS NOT VALID";
      return false;
    }
    if (c.amounts.size() != static_cast<std::size_t>(n)) {
      *error = "COMMODITY " + std::to_string(c.code) + " OF THE TOTALS HAS " +
               std::to_string(c.amounts.size()) + " AMOUNTS FOR " + std::to_string(n) +
               " ITERATIONS";
      return false;
    }
  }
  if (members_.empty()) iterations_ = n;
  members_.push_back(MemberOf(name, member));
  if (n != iterations_) {
    if (!other_count_) other_count_ = members_.size() - 1;
    return true;  // refused by Finish; its sums would not fit
  }
  const auto size = static_cast<std::size_t>(n);
  for (const record::CommodityAmounts& c : member.totals) {
    std::vector<double>& sum = sums_[c.code];
    std::vector<float>& float_sum = float_sums_[c.code];
    sum.resize(size, 0.0);
    float_sum.resize(size, 0.0f);
    // A member without a commodity adds 0 to it, so summing member after
    // member per commodity gives the same sums as per iteration.
    for (std::size_t i = 0; i < size; ++i) {
      sum[i] += c.amounts[i];
      float_sum[i] = float_sum[i] + c.amounts[i];
    }
  }
  return true;
}

std::size_t Combination::leaf_count() const {
  std::size_t count = 0;
  for (const CombineMember& m : members_) count += IsRegion(m) ? m.leaves.size() : 1;
  return count;
}

bool Combination::Finish(AreaSummary* combined, std::string* error,
                         std::vector<std::string>* warnings) {
  if (other_count_) {
    const CombineMember& first = members_.front();
    const CombineMember& other = members_[*other_count_];
    *error = first.name + " AND " + other.name + " HAVE DIFFERENT ITERATION COUNTS (" +
             std::to_string(first.area.iterations) + ", " + std::to_string(other.area.iterations) +
             ")";
    return false;
  }
  for (const CombineMember& m : members_) {
    if (!IsRegion(m) && !m.any_added) {
      *error = m.name + " HAS NO MODEL RUN ADDED TO ITS TOTALS";
      return false;
    }
  }
  // One area named twice (the same record, another name of it, or a copy)
  // would be counted twice: an area is its short name and its start time.
  if (SameMemberTwice(members_, error) || AreaCoveredTwice(members_, error)) return false;
  for (const auto& [code, sums] : float_sums_) {
    for (std::size_t i = 0; i < sums.size(); ++i) {
      if (!(sums[i] < kBeyondResults)) {
        *error = "THE SUM OF COMMODITY " + std::to_string(code) + " AT ITERATION " +
                 std::to_string(i + 1) + " IS BEYOND WHAT A RECORD HOLDS";
        return false;
      }
    }
  }

  // Pairs in order (i before k, then by k), as a pairwise scan finds them.
  std::map<std::int32_t, std::vector<std::size_t>> by_seed;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].first_seed) by_seed[*members_[i].first_seed].push_back(i);
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const auto& [seed, at] : by_seed) {
    for (std::size_t a = 0; a < at.size(); ++a) {
      for (std::size_t b = a + 1; b < at.size(); ++b) pairs.emplace_back(at[a], at[b]);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  warnings_.clear();
  for (const auto& [i, k] : pairs) {
    const std::string line =
        members_[i].name + " AND " + members_[k].name + " STARTED FROM THE SAME GENERATOR STATE (" +
        std::to_string(*members_[i].first_seed) + ") - THEIR RESULTS ARE NOT INDEPENDENT";
    warnings->push_back("WARNING: " + line);
    warnings_.push_back(line);
  }

  AreaSummary s;
  s.name = name_;
  s.area.short_name = name_;
  s.area.iterations = iterations_;
  s.stored_amounts = false;
  for (const CombineMember& m : members_) s.combined.push_back(m.name);
  s.scopes.emplace_back();
  for (auto& [code, values] : sums_) {
    s.scopes.back().commodities.push_back(MakeSeries(code, std::move(values)));
  }
  sums_.clear();
  *combined = std::move(s);
  return true;
}

record::AreaRecord Combination::Region(const std::string& created_at,
                                       const std::string& program_version) {
  record::AreaRecord r;
  r.area.short_name = name_;
  r.area.iterations = iterations_;
  r.area.created_at = created_at;
  r.area.program_version = program_version;
  r.area.kind = record::RecordKind::kRegion;
  for (auto& [code, sums] : float_sums_) {
    if (std::any_of(sums.begin(), sums.end(), [](float x) { return x != 0.0f; })) {
      r.totals.push_back({code, std::move(sums)});
    }
  }
  float_sums_.clear();
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const CombineMember& m = members_[i];
    r.members.push_back(
        {m.area.short_name, m.area.created_at, m.area.tract_id, m.area.kind, m.totals_sha256, 0});
    for (record::RegionPart& l : LeavesOf(m, static_cast<int>(i) + 1)) {
      r.leaves.push_back(std::move(l));
    }
  }
  r.warnings = warnings_;
  return r;
}

bool CombineAreas(const std::string& name, const std::vector<AreaSummary>& areas,
                  AreaSummary* combined, std::string* error, std::vector<std::string>* warnings) {
  Combination c(name);
  for (const AreaSummary& a : areas) {
    record::AreaRecord r;
    r.area = a.area;
    r.runs = a.runs;
    // The summaries hold the record's 4-byte amounts widened exactly.
    for (const CommoditySeries& s : a.totals().commodities) {
      r.totals.push_back({s.code, std::vector<float>(s.values.begin(), s.values.end())});
    }
    if (!c.Add(a.name, r, error)) return false;
  }
  return c.Finish(combined, error, warnings);
}

}  // namespace report
