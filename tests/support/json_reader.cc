/*
 * Parses JSON by recursive descent over one shared position, filling a tree of Json nodes, and
 * looks members and items up in that tree. Each parsing method starts at the position, moves it
 * past what it accepts, and returns false through Fail otherwise; callers pass that false straight
 * up, so the position and the noted expectation become the error text. Lookups that miss add a
 * non-fatal test failure and give a null node, so a test can go on.
 */
#include "tests/support/json_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>

namespace support {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool Document(Json* out, std::string* error) {
    // Space runs only after a value was parsed; anything left behind it makes the document
    // invalid. In that case no Fail was called, what_ is empty, and the message says "end".
    const bool ok = Value(*out) && (Space(), pos_ == s_.size());
    if (!ok) *error = "at offset " + std::to_string(pos_) + ": " + (what_.empty() ? "end" : what_);
    return ok;
  }

 private:
  void Space() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }
  bool Fail(const char* what) {
    what_ = what;
    return false;
  }
  bool Literal(std::string_view word) {
    // Only the word itself is compared. In "truex" the literal is accepted and the x is refused by
    // whoever reads next.
    if (s_.substr(pos_, word.size()) != word) return Fail("a literal");
    pos_ += word.size();
    return true;
  }

  bool Value(Json& v) {
    Space();
    if (pos_ >= s_.size()) return Fail("a value");
    const char c = s_[pos_];
    if (c == '{') return Object(v);
    if (c == '[') return Array(v);
    if (c == '"') {
      v.kind = Json::kString;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = Json::kBool;
      v.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v.kind = Json::kNull;
      return Literal("null");
    }
    // Any other character lands here, so a stray one is reported as "a number".
    return Number(v);
  }

  bool Number(Json& v) {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    // A leading zero stands alone: for "01" the number ends after the 0, and the 1 is then refused
    // by the caller.
    if (pos_ < s_.size() && s_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return Fail("a number");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("digits after the point");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("exponent digits");
    }
    v.kind = Json::kNumber;
    v.text = std::string(s_.substr(start, pos_ - start));
    // The grammar was checked above, so this only converts, independent of locale. A value a
    // double cannot hold, such as 1e999, is an error.
    const auto r = std::from_chars(v.text.data(), v.text.data() + v.text.size(), v.number);
    return r.ec == std::errc() || Fail("a number in range");
  }

  // Shifts in four bits per digit, either case: "00e9" gives 0xE9. The length is checked first, so
  // the loop cannot run past the end.
  bool Hex4(std::uint32_t& u) {
    if (pos_ + 4 > s_.size()) return Fail("four hex digits");
    u = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      u <<= 4;
      if (c >= '0' && c <= '9')
        u |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        u |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        u |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return Fail("a hex digit");
    }
    return true;
  }

  // Appends the code point in one to four bytes, six bits in each byte after the first: 0xE9
  // becomes C3 A9.
  static void Utf8(std::uint32_t u, std::string& out) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }

  // Appends the decoded text to out, so callers pass an empty string. Stops just past the closing
  // quote.
  bool String(std::string& out) {
    ++pos_;  // the opening quote
    for (;;) {
      if (pos_ >= s_.size()) return Fail("a closing quote");
      const char c = s_[pos_++];
      if (c == '"') return true;
      // The cast matters where char is signed: bytes of 0x80 and up would be negative and be
      // refused. With it they are copied unchanged.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("no control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return Fail("an escape");
      const char e = s_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t u;
          if (!Hex4(u)) return false;
          // A high surrogate must be followed at once by an escaped low one. D83D then DE00 gives
          // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          if (u >= 0xD800 && u <= 0xDBFF) {
            std::uint32_t low;
            if (s_.substr(pos_, 2) != "\\u") return Fail("a low surrogate");
            pos_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail("a low surrogate");
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          }
          Utf8(u, out);
          break;
        }
        default:
          return Fail("a known escape");
      }
    }
  }

  bool Array(Json& v) {
    v.kind = Json::kArray;
    ++pos_;
    Space();
    // The empty array is settled before the loop, so after a comma a value is required and "[1,]"
    // fails.
    if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
    for (;;) {
      v.items.emplace_back();
      // The reference to the new item stays valid during the recursion, because nested values grow
      // the item's own vectors and not this one.
      if (!Value(v.items.back())) return false;
      Space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
      return Fail("',' or ']'");
    }
  }

  bool Object(Json& v) {
    v.kind = Json::kObject;
    ++pos_;
    Space();
    // As with arrays, the empty case is handled only here; a closing brace after a comma fails
    // with "a key".
    if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
    for (;;) {
      Space();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("a key");
      std::string key;
      if (!String(key)) return false;
      Space();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("':'");
      ++pos_;
      // Keys and values grow together, so one index serves both. A repeated key is kept as a
      // further entry.
      v.keys.push_back(std::move(key));
      v.values.emplace_back();
      if (!Value(v.values.back())) return false;
      Space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
      return Fail("',' or '}'");
    }
  }

  // A view of the caller's text, which must outlive the parser. The nodes hold their own copies of
  // strings.
  std::string_view s_;
  std::size_t pos_ = 0;
  std::string what_;
};

}  // namespace

// A linear search, so the first of repeated keys wins. The absent node is static to let the
// returned reference stay valid, and being an empty null it makes each further lookup in a chain
// add its own failure.
const Json& Json::operator[](const std::string& key) const {
  static const Json kAbsent;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return values[i];
  }
  ADD_FAILURE() << "no member \"" << key << "\"";
  return kAbsent;
}

const Json& Json::operator[](std::size_t i) const {
  static const Json kAbsent;
  if (i < items.size()) return items[i];
  ADD_FAILURE() << "no item " << i << " of " << items.size();
  return kAbsent;
}

// The output is reset first because the parser appends to its members. After a failure it may hold
// the part read so far.
bool ParseJson(std::string_view text, Json* out, std::string* error) {
  *out = Json{};
  return Parser(text).Document(out, error);
}

}  // namespace support
