// The example models as the build prepares them: gtprep's parameter files are
// read by kestonb, and every metal of a model gets a page in its printout.
// The guide's example definition file is the shipped one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct Example {
  int model;
  std::vector<std::string> pages;  // commodity pages the printout must hold
};

class ExampleModelsTest : public ::testing::TestWithParam<Example> {};

TEST_P(ExampleModelsTest, KestonbRunsThePreparedModel) {
  const Example& e = GetParam();
  const std::string built = std::string(KESTON_BINARY_DIR) + "/examples/";
  const std::string par = "MOD" + std::to_string(e.model) + ".PAR";
  if (!std::filesystem::exists(built + par)) GTEST_FAIL() << built + par << " was not prepared";
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/TNTABLE.DAT"), "TNTABLE.DAT");
  dir.CopyIn(support::SourcePath("examples/" + std::to_string(e.model) + ".DEF"),
             std::to_string(e.model) + ".DEF");
  dir.CopyIn(built + par, par);
  // 200 iterations with 5 to 20 deposits each draw every suite of the model.
  dir.Write("session.txt", "1\nEX\n200\nTEST\nTEST AREA\n2\n" + std::to_string(e.model) +
                               "\n3\n5,10,20\n\n4242\n8\n");
  const auto run = support::RunInDir(
      dir.path(), support::ShellQuote(support::ProgramPath("kestonb")) + " <session.txt");
  ASSERT_EQ(0, run.status) << run.err;
  const std::string printout = dir.Read("EX." + std::to_string(e.model));
  for (const std::string& name : e.pages) {
    EXPECT_NE(std::string::npos, printout.find("SORTED SIMULATION RESULTS FOR " + name + "\r\n"))
        << "no page for " << name;
  }
  // One page per commodity, and no other: header, pages, closing form feed.
  std::size_t feeds = 0;
  for (std::size_t at = printout.find("\f\r\n"); at != std::string::npos;
       at = printout.find("\f\r\n", at + 1)) {
    ++feeds;
  }
  EXPECT_EQ(e.pages.size() + 1, feeds);
}

std::string SourceText(const std::string& relative) {
  std::ifstream in(support::SourcePath(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GuideExampleTest, DefinitionFileIsTheShipped17Def) {
  // The block that follows the guide's "Example (`17.DEF`):", with the CR LF
  // line ends of the shipped file.
  const std::string guide = SourceText("docs/guide.md");
  const std::size_t label = guide.find("Example (`17.DEF`):\n");
  ASSERT_NE(std::string::npos, label) << "the guide shows no example 17.DEF";
  const std::size_t open = guide.find("```\n", label);
  ASSERT_NE(std::string::npos, open);
  const std::size_t start = open + 4;
  const std::size_t close = guide.find("```\n", start);
  ASSERT_NE(std::string::npos, close);
  std::string block;
  for (char c : guide.substr(start, close - start)) {
    if (c == '\n') block += '\r';
    block += c;
  }
  EXPECT_EQ(SourceText("examples/17.DEF"), block);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ExampleModelsTest,
    ::testing::Values(Example{17, {"COPPER", "MOLYBDENUM", "GOLD", "TONNES"}},
                      Example{18, {"COPPER", "TONNES"}},
                      Example{28, {"COPPER", "GOLD", "ZINC", "SILVER", "LEAD", "TONNES"}}),
    [](const auto& row) { return "Model" + std::to_string(row.param.model); });

}  // namespace
