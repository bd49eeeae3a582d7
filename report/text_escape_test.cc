/*
 * Compares the escaping functions with exact expected bytes: first the repair of malformed UTF-8,
 * then the quoting rules of each format. The byte cases cover several ways a sequence can fail,
 * and each bad byte yields its own replacement character.
 */
#include "report/text_escape.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(TextEscapeTest, InvalidUtf8BecomesTheReplacementCharacter) {
  EXPECT_EQ("KUPFERSCHIEFER", ValidUtf8("KUPFERSCHIEFER"));
  EXPECT_EQ("K\xC3\xB6LN", ValidUtf8("K\xC3\xB6LN"));                            // well formed
  EXPECT_EQ("K\xEF\xBF\xBDLN", ValidUtf8("K\xF6LN"));                            // a Latin-1 byte
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", ValidUtf8("\xC0\xAF"));                  // overlong '/'
  EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", ValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ("A\xEF\xBF\xBD\xEF\xBF\xBD", ValidUtf8("A\xE2\x82"));  // cut short: per byte
  EXPECT_EQ("\xF0\x9F\x98\x80", ValidUtf8("\xF0\x9F\x98\x80"));    // four bytes
}

TEST(TextEscapeTest, EachFormatQuotesWhatItMust) {
  EXPECT_EQ(R"("A \"B\" \\ C\n\u0001")", JsonString("A \"B\" \\ C\n\x01"));
  EXPECT_EQ("\"\xEF\xBF\xBD\"", JsonString("\xFF"));
  EXPECT_EQ("&lt;b&gt; &amp; &quot;x&quot; &#39;y&#39;", XmlText("<b> & \"x\" 'y'"));
  EXPECT_EQ("TONNES", CsvField("TONNES"));
  EXPECT_EQ("R.E. OXIDE", CsvField("R.E. OXIDE"));
  EXPECT_EQ("\"A, B\"", CsvField("A, B"));
  EXPECT_EQ("\"SAY \"\"HI\"\"\"", CsvField("SAY \"HI\""));
  // The line end stays inside the quoted field unchanged.
  EXPECT_EQ("\"TWO\r\nLINES\"", CsvField("TWO\r\nLINES"));
}

}  // namespace
}  // namespace report
