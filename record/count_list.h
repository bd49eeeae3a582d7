#pragma once
// The quantiles of a run as the record keeps them: a JSON array of whole
// numbers, e.g. "[1,3,8]", which SQL readers take apart with json_each.

#include <string>
#include <string_view>
#include <vector>

namespace record {

/// "[a,b,c]" with no blanks; "[]" for none.
std::string FormatCountList(const std::vector<int>& counts);

/// Reads a JSON array of whole numbers from 0 to 999999999 (blanks allowed
/// around the elements). false for anything else (`counts` unchanged).
bool ParseCountList(std::string_view text, std::vector<int>* counts);

}  // namespace record
