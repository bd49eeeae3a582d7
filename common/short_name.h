#pragma once
// The short name of an area, which names its files: 1 to 8 characters from
// A-Z, a-z, 0-9, '_' and '-', not starting with '-' (so that it can never be
// taken for an option or need quoting in a shell).

#include <string_view>

namespace common {

/// True when `name` has the form of a short name.
bool IsShortNameText(std::string_view name);

}  // namespace common
