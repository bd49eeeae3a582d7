#pragma once
// The region record "<NAME>.db" that a combine writes beside its reports:
// written whole under a temporary name in the target's folder
// (".<NAME>.db.XXXXXX"), synced by its writer, and moved to its name only
// after the reports are in place, never over a file of that name (a record
// is never overwritten: an area's, or an earlier region's), then the folder
// synced. Until the move nothing of it is seen under its name.

#include <functional>
#include <string>

#include "record/area_record.h"

namespace report {

/// Writes `region` complete into the new empty file `path`, named `name` in
/// messages. false with the one-line `error`.
using RegionWriter = std::function<bool(const std::string& path, const std::string& name,
                                        const record::AreaRecord& region, std::string* error)>;

/// "<path>: A RECORD OF THAT NAME IS THERE ALREADY - IT IS NEVER OVERWRITTEN"
/// when `name` (or a name equal to it without regard to case) is in `dir`.
bool RegionNameTaken(const std::string& dir, const std::string& name, std::string* error);

class StagedRegion {
 public:
  StagedRegion() = default;
  ~StagedRegion() { Abandon(); }
  StagedRegion(const StagedRegion&) = delete;
  StagedRegion& operator=(const StagedRegion&) = delete;

  /// Writes `region` with `write` under a temporary name beside
  /// `dir`/`name`. false with `error`, nothing left behind.
  bool Stage(const std::string& dir, const std::string& name, const record::AreaRecord& region,
             const RegionWriter& write, std::string* error);
  /// Moves the staged record to its name unless a file is there, and syncs
  /// the folder. false with `error`, the staged file removed.
  bool Commit(std::string* error);
  /// Removes the staged file, if any.
  void Abandon();

 private:
  std::string dir_, path_, temp_;
};

}  // namespace report
