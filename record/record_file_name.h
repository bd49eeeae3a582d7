#pragma once
// The file name of an area's assessment record, for every program that
// reads or writes it.

#include <string>

namespace record {

/// "<short>.db": the record of the area `short_name`, in the area's folder.
inline std::string RecordFileName(const std::string& short_name) { return short_name + ".db"; }

}  // namespace record
