/*
 * Checks CsvQuoted on plain, empty and special texts, comparing whole fields.
 */
#include "common/csv_field.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace common {
namespace {

TEST(CsvQuotedTest, QuotesOnlyWhatNeedsIt) {
  // The quoted HI ends in three quotes: its own, doubled, then the closing one.
  const std::pair<std::string, std::string> cases[] = {
      {"COPPER", "COPPER"},
      {"A,B", "\"A,B\""},
      {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
      {"TWO\r\nLINES", "\"TWO\r\nLINES\""},
      {"", ""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(field, CsvQuoted(text));
}

}  // namespace
}  // namespace common
