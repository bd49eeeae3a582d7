/*
 * Checks the length and first character, then compares against fixed ASCII ranges, so the locale
 * has no influence.
 */
#include "common/short_name.h"

namespace common {

bool IsShortNameText(std::string_view name) {
  if (name.empty() || name.size() > 8 || name[0] == '-') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace common
