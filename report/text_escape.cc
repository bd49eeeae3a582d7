/*
 * Turns record text into string literals or fields for JSON, XML/HTML and CSV. JsonString, XmlText
 * and CsvField each pass their input through ValidUtf8 first, so the escaping that follows sees
 * only well-formed UTF-8 and can work byte by byte.
 */
#include "report/text_escape.h"

#include <cstdint>

#include "common/csv_field.h"

namespace report {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char ch : ValidUtf8(text)) {
    // Unsigned, so that bytes of 0x80 and up don't turn negative where char is signed and get
    // taken for control characters.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string XmlText(std::string_view text) {
  std::string out;
  for (char ch : ValidUtf8(text)) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Control characters other than tab and line ends are not allowed in XML.
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
          // XML can't carry these even as character references, so the character is replaced, not
          // escaped.
          out += kReplacement;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string CsvField(std::string_view text) { return common::CsvQuoted(ValidUtf8(text)); }

}  // namespace report
