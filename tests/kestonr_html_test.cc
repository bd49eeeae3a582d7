// The HTML page of kestonr as a browser reads it: headless Chromium loads the
// page and dumps its DOM, which must hold one SVG chart per chart file and no
// reference to anything outside the page. No pixels are compared (they move
// between Chromium versions). Skipped, with the reason, without chromium.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "report/kestonr.h"
#include "report/record_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_count.h"

namespace {

// A browser of the system: Debian's chromium.
std::string Chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

// An area of 300 iterations with two added runs and one that is not.
record::AreaRecord ThreeRunArea() {
  using report::fixture::Amounts;
  const int n = 300;
  record::AreaRecord r = report::fixture::Area("HTML1", n);
  std::vector<float> run[3][2];
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < n; ++i) {
      const bool none = (i * 7 + k) % 5 == 0;
      const float tonnes =
          none ? 0.0f : std::exp(10.0f + 0.05f * static_cast<float>((i * 37 + k * 11) % 200));
      run[k][0].push_back(tonnes * 0.01f);
      run[k][1].push_back(tonnes);
    }
    report::fixture::AddRun(r, 20 + k, k < 2, {Amounts(2, run[k][0]), Amounts(19, run[k][1])});
  }
  std::vector<float> copper(n), tonnes(n);
  for (int i = 0; i < n; ++i) {
    copper[i] = run[0][0][i] + run[1][0][i];
    tonnes[i] = run[0][1][i] + run[1][1][i];
  }
  r.totals = {Amounts(2, copper), Amounts(19, tonnes)};
  r.area_counts = {{0, 0.0625f, 19}, {1, 0.375f, 112}, {2, 0.5625f, 169}};
  return r;
}

TEST(KestonrHtmlTest, ChromiumFindsEveryChartAndNothingOutsideThePage) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";

  support::TempDir dir;
  dir.Write("HTML1.db", "");
  const record::AreaRecord record = ThreeRunArea();
  std::ostringstream out, err;
  ASSERT_EQ(0,
            report::Run(
                {"-C", dir.path(), "--format", "html", "HTML1"},
                [&](const std::string&, const std::string&, record::AreaRecord* r, std::string*) {
                  *r = record;
                  return record::LoadStatus::kLoaded;
                },
                out, err))
      << err.str();
  int charts = 0;
  for (const auto& [name, bytes] : support::FilesIn(dir.File("HTML1-report")))
    charts += name.ends_with(".svg");
  // Per run a count chart and two commodity charts; the totals likewise.
  EXPECT_EQ(12, charts);

  std::string flags =
      " --headless --disable-gpu --disable-dev-shm-usage --no-first-run"
      " --disable-background-networking --disable-component-update --disable-sync"
      " --window-size=1280,800 --user-data-dir=" +
      support::ShellQuote(dir.File("profile"));
  if (geteuid() == 0) flags += " --no-sandbox";  // Chromium's sandbox refuses root
  const support::RunResult r = support::RunInDir(
      dir.path(), "timeout 120 " + support::ShellQuote(chromium) + flags + " --dump-dom " +
                      support::ShellQuote("file://" + dir.File("HTML1-report/HTML1-report.html")));
  ASSERT_EQ(0, r.status) << r.err;
  const std::string& dom = r.out;
  ASSERT_NE(std::string::npos, dom.find("<h1>Assessment area HTML1</h1>")) << dom.substr(0, 2000);

  EXPECT_EQ(charts, support::Count(dom, "<ul class=\"legend\">"));  // under each chart
  EXPECT_EQ(charts, support::Count(dom, "<svg class=\"chart\""));
  EXPECT_EQ(0, support::Count(dom, "<script"));
  EXPECT_EQ(0, support::Count(dom, "<link"));
  EXPECT_EQ(0, support::Count(dom, "<iframe"));
  const std::regex reference(R"((?:src|href)\s*=\s*["']?([^"' >]*)|url\(\s*["']?([^"')]*))",
                             std::regex::icase);
  int references = 0;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), reference);
       it != std::sregex_iterator(); ++it, ++references) {
    const std::string target = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    EXPECT_TRUE(target.starts_with("#") || target.starts_with("data:")) << target;
  }
  EXPECT_EQ(charts + 2, references);  // the contents links
}

}  // namespace
