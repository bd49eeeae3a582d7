#pragma once
// The sum of several areas, the usual aggregation of independent tracts:
// iteration i of the result is the sum of iteration i of every member's
// totals in the order the members are given. The result is an area of its
// own with only the totals scope, no runs and no count tables (the counts of
// an iteration are not kept, so the combined counts are unknown).
//
// The members are added one at a time as they are read, so that memory holds
// one member's totals, the running sums (per commodity and iteration) and a
// few texts per member, whatever the number of members. Two sums are kept:
//   - in double, for the reports (as the reports always gave them);
//   - in 4-byte arithmetic from 0, member after member in the order given, a
//     nested region's totals as one term: the totals of the region record.
//     So a region combined again with more members gives the same totals as
//     all its areas combined at once in that order, bit for bit.
//
// A member is an area or a region (a record written by an earlier combine);
// a region stands for the areas it covers (its leaves). An area is its short
// name and start time: one counted twice, named twice or covered by two
// members, is refused.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/area_record.h"
#include "report/area_summary.h"

namespace report {

/// What the checks and the region record need of one member.
struct CombineMember {
  std::string name;  ///< as given on the command line
  /// Its short name, start time, tract id, iterations and kind (the other
  /// texts are left empty).
  record::AreaInfo area;
  bool any_added = false;                  ///< an area with a run added to its totals
  std::optional<std::int32_t> first_seed;  ///< the generator state of an area's first run
  std::string totals_sha256;               ///< the digest a region keeps of it
  std::vector<record::RegionPart> leaves;  ///< a region's; empty for an area
};

/// Called for each member right after it is added, with its record as read:
/// the place where other sums over the members join the stream. false with
/// `error` ends the combine.
using MemberVisitor = std::function<bool(const std::string& name, const record::AreaRecord& member,
                                         std::string* error)>;

class Combination {
 public:
  explicit Combination(std::string name) : name_(std::move(name)) {}

  /// Adds the totals of `member`, read as `name`. false with `error` (e.g.
  /// "COMMODITY 2 OF THE TOTALS HAS 10 AMOUNTS FOR 50 ITERATIONS") when they
  /// are not what the reports need. A member whose iteration count differs
  /// from the first one's is kept for the refusal that Finish gives.
  bool Add(const std::string& name, const record::AreaRecord& member, std::string* error);

  /// Checks the members and makes the combined summary. false with the
  /// one-line `error` when the members differ in their iteration counts
  /// ("REP AND SHORT HAVE DIFFERENT ITERATION COUNTS (400, 50)"), an area has
  /// no run added to its totals, a member is named twice ("... ARE THE SAME
  /// AREA (...)"), an area is covered twice ("T7 IS COUNTED TWICE: IN R1 AND
  /// IN T7 (T7, STARTED ...)") or a 4-byte sum outgrows what a record holds.
  /// `warnings` receives a line for each pair of areas whose first runs
  /// started from the same generator state.
  bool Finish(AreaSummary* combined, std::string* error, std::vector<std::string>* warnings);

  /// After Finish: the region record, kind region, with its 4-byte totals,
  /// its members in order and the areas they cover, the warnings of Finish.
  record::AreaRecord Region(const std::string& created_at, const std::string& program_version);

  /// Room for `count` members, so that the list is not copied as it grows.
  void Reserve(std::size_t count) { members_.reserve(count); }
  const std::vector<CombineMember>& members() const { return members_; }
  /// The areas the members cover, 1 for an area.
  std::size_t leaf_count() const;

 private:
  std::string name_;
  int iterations_ = 0;
  std::vector<CombineMember> members_;
  std::optional<std::size_t> other_count_;  // the first member of another iteration count
  std::map<int, std::vector<double>> sums_;
  std::map<int, std::vector<float>> float_sums_;
  std::vector<std::string> warnings_;
};

/// The member's part of a combination as read from its record.
CombineMember MemberOf(const std::string& name, const record::AreaRecord& record);

/// Combines `areas` (two or more, in command-line order) into the area
/// `name`, as Combination does with their totals.
bool CombineAreas(const std::string& name, const std::vector<AreaSummary>& areas,
                  AreaSummary* combined, std::string* error, std::vector<std::string>* warnings);

}  // namespace report
