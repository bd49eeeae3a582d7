#pragma once
// A small JSON reader for tests, written apart from the program's writers so
// that their output is checked by an independent reading. Numbers keep their
// text as well as their value, so a test can check the exact number form.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;               ///< a string's value, or a number's text as written
  std::vector<Json> items;        ///< an array's values
  std::vector<std::string> keys;  ///< an object's keys, in document order
  std::vector<Json> values;       ///< the value of each key

  /// The member `key` of an object; fails the test (and returns a null) when absent.
  const Json& operator[](const std::string& key) const;
  const Json& operator[](std::size_t i) const;
  bool is_null() const { return kind == kNull; }
  /// The object's keys in document order.
  const std::vector<std::string>& Keys() const { return keys; }
};

/// Parses a whole JSON document (RFC 8259; strings with \uXXXX escapes,
/// surrogate pairs included). false with `error` (the offset and what was
/// expected) when `text` is not one.
bool ParseJson(std::string_view text, Json* out, std::string* error);

}  // namespace support
