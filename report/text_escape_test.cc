/*
 * Checks the JSON, XML and CSV escapers against literal expected strings, with CSV fields that
 * pass unchanged as well as ones that need quotes.
 */
#include "report/text_escape.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(TextEscapeTest, EachFormatQuotesWhatItMust) {
  EXPECT_EQ(R"("A \"B\" \\ C\n\u0001")", JsonString("A \"B\" \\ C\n\x01"));
  // 0xFF can't occur in UTF-8, so it comes out as U+FFFD.
  EXPECT_EQ("\"\xEF\xBF\xBD\"", JsonString("\xFF"));
  EXPECT_EQ("&lt;b&gt; &amp; &quot;x&quot; &#39;y&#39;", XmlText("<b> & \"x\" 'y'"));
  EXPECT_EQ("TONNES", CsvField("TONNES"));
  EXPECT_EQ("R.E. OXIDE", CsvField("R.E. OXIDE"));
  EXPECT_EQ("\"A, B\"", CsvField("A, B"));
  EXPECT_EQ("\"SAY \"\"HI\"\"\"", CsvField("SAY \"HI\""));
  EXPECT_EQ("\"TWO\r\nLINES\"", CsvField("TWO\r\nLINES"));
}

}  // namespace
}  // namespace report
