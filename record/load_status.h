#pragma once
// What a load of an area's record came to: callers decide on this, and the
// refusal line that comes with it is only told.

namespace record {

enum class LoadStatus {
  kLoaded,
  kNotFound,        ///< no such file (NO ASSESSMENT RECORD)
  kNoRecord,        ///< a database that holds no area yet (NO ASSESSMENT RECORD)
  kAmbiguous,       ///< several files match without regard to case
  kNotRegularFile,  ///< a folder, FIFO or device
  kUnsupportedVersion,
  kDamaged,
  kLocked,
  kNeedsResume,  ///< a cut-off write that only a writable open can finish
  kCannotRead,
};

}  // namespace record
