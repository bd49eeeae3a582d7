// The shipped plans: examples/example-plan.toml says what the example session
// answers, and the plans tracts-to-plans writes from examples/tracts.csv pass
// every check against the prepared example models.

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assess/plan.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// What the session file answers, read by walking its menu choices.
struct SessionRun {
  int model = 0;
  std::vector<int> quantiles;
  // Empty when the answer was a blank line, which is kept apart from an answer of 0.
  std::optional<float> p0;
  bool added = false;
};

// The iterations stay as typed text, so the test matches them against the decimal form of the
// plan's number: "0500" would not equal 500.
struct Session {
  std::string short_name, iterations, requester, area_name;
  std::int32_t seed = 0;
  std::vector<SessionRun> runs;
};

// A typed text answer: a quoted one stands for what is between the quotes.
std::string Unquoted(const std::string& answer) {
  // The length check keeps front() and back() off an empty answer and leaves a lone quote as it
  // is.
  if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"')
    return answer.substr(1, answer.size() - 2);
  return answer;
}

Session ReadSession(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  Session s;
  std::size_t i = 0;
  // Past the last line this gives an empty string, so a text answer cut short reads as blank,
  // while std::stoi throws on one.
  auto next = [&] { return i < lines.size() ? lines[i++] : std::string(); };
  // The seed is read with the first run after a choice 1. Later runs have no seed line, and
  // reading one there would take the next menu choice as the seed.
  bool seeded = false;
  while (i < lines.size()) {
    const std::string choice = next();
    if (choice == "1") {  // short name, iterations, requester, area name
      s.short_name = next();
      s.iterations = next();
      s.requester = Unquoted(next());
      s.area_name = Unquoted(next());
      seeded = false;
    } else if (choice == "2") {  // model, how many counts, the counts, p0, seed
      SessionRun run;
      run.model = std::stoi(next());
      // The typed count is dropped; the list itself sets how many there are, so "1,2,5" gives
      // three entries.
      next();
      std::istringstream counts(next());
      for (std::string item; std::getline(counts, item, ',');)
        run.quantiles.push_back(std::stoi(item));
      const std::string p0 = next();
      if (!p0.empty()) {
        float value = 0.0f;
        // The result is not checked: text that is not a number leaves the value at 0.
        std::from_chars(p0.data(), p0.data() + p0.size(), value);
        run.p0 = value;
      }
      if (!seeded) s.seed = std::stoi(next());
      seeded = true;
      s.runs.push_back(run);
    } else if (choice == "4") {
      // Applies to the latest run, so a choice 2 must have come before it.
      s.runs.back().added = true;
    } else if (choice == "5") {
      next();  // the printer wait
    } else if (choice == "8") {
      break;
    } else {
      // Reading stops here, since the answers to an unknown choice could not be told from menu
      // choices.
      ADD_FAILURE() << "unexpected menu choice " << choice;
      break;
    }
  }
  return s;
}

std::string ExampleModels() { return std::string(KESTON_BINARY_DIR) + "/examples"; }

TEST(ExamplePlanTest, SaysWhatTheExampleSessionAnswers) {
  support::TempDir dir;
  dir.CopyIn(support::SourcePath("examples/example-session.txt"), "session.txt");
  const Session session = ReadSession(dir.Read("session.txt"));
  ASSERT_EQ(2u, session.runs.size());

  assess::Plan plan;
  std::vector<std::string> problems;
  const std::string path = support::SourcePath("examples/example-plan.toml");
  // The message is evaluated just on failure, so problems[0] needs a failed load to have reported
  // at least one problem.
  ASSERT_TRUE(assess::LoadPlan(path, ExampleModels(), plan, problems)) << problems[0];
  EXPECT_EQ(session.short_name, plan.area.short_name);
  EXPECT_EQ(session.iterations, std::to_string(plan.area.iterations));
  EXPECT_EQ(session.requester, plan.area.requested_by);
  EXPECT_EQ(session.area_name, plan.area.area_name);
  EXPECT_EQ(session.seed, plan.area.seed);
  EXPECT_FALSE(plan.area.stream);
  EXPECT_FALSE(plan.area.resume);
  // Fatal on a mismatch, because the loop indexes both lists with one counter.
  ASSERT_EQ(session.runs.size(), plan.runs.size());
  for (std::size_t k = 0; k < plan.runs.size(); ++k) {
    EXPECT_EQ(session.runs[k].model, plan.runs[k].model) << k;
    EXPECT_EQ(session.runs[k].quantiles, plan.runs[k].quantiles) << k;
    // Two empty values are equal, but an empty one differs from 0.
    EXPECT_EQ(session.runs[k].p0, plan.runs[k].p0) << k;
    EXPECT_EQ(session.runs[k].added, plan.runs[k].add) << k;
  }
}

TEST(ExamplePlanTest, TractPlansPassEveryCheck) {
  support::TempDir dir;
  // The script runs inside the temporary folder, so the relative "plans" lands there.
  const auto run = support::RunInDir(
      dir.path(), support::ShellQuote(support::SourcePath("scripts/tracts-to-plans")) + " " +
                      support::ShellQuote(support::SourcePath("examples/tracts.csv")) + " plans");
  ASSERT_EQ(0, run.status) << run.err;
  int plans = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("plans"))) {
    assess::Plan plan;
    std::vector<std::string> problems;
    const std::string path = entry.path().string() + "/plan.toml";
    EXPECT_TRUE(assess::LoadPlan(path, ExampleModels(), plan, problems)) << problems[0];
    EXPECT_EQ(entry.path().filename().string(), plan.area.short_name);
    // Must stop the test when empty, as the next line dereferences it.
    ASSERT_TRUE(plan.area.stream) << path;
    EXPECT_EQ(4, plan.area.stream->streams);
    ++plans;
  }
  // Without this count, an empty folder would pass with no plan checked.
  EXPECT_EQ(4, plans);
}

}  // namespace
