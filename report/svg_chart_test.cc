#include "report/svg_chart.h"

#include <gtest/gtest.h>

namespace report::svg {
namespace {

TEST(SvgChartTest, AxesCoverTheirValues) {
  Axis a = LogAxisCovering(1.5, 2.3e6, "x");
  EXPECT_TRUE(a.log);
  EXPECT_DOUBLE_EQ(1.0, a.min);
  EXPECT_DOUBLE_EQ(1e7, a.max);
  a = LogAxisCovering(100, 100, "x");  // at least one decade
  EXPECT_DOUBLE_EQ(100, a.min);
  EXPECT_DOUBLE_EQ(1000, a.max);
  // 0.05 lies in the decade from 0.01, so the end moves up to 0.1; the start is already a power of
  // ten.
  a = LogAxisCovering(0.001, 0.05, "x");
  EXPECT_DOUBLE_EQ(0.001, a.min);
  EXPECT_DOUBLE_EQ(0.1, a.max);

  a = LinearAxisCovering(0, 1, "p");
  EXPECT_DOUBLE_EQ(0.2, a.step);
  EXPECT_DOUBLE_EQ(1.0, a.max);
  // Both ends count: 0, 0.2 and so on up to 1.0.
  EXPECT_EQ(6u, LinearTicks(a).size());
  a = LinearAxisCovering(0, 0.37, "p");  // 0.37 / 6 = 0.062: a step of 0.1
  EXPECT_DOUBLE_EQ(0.1, a.step);
  EXPECT_DOUBLE_EQ(0.4, a.max);
  const std::vector<double> ticks = LinearTicks(a);
  ASSERT_EQ(5u, ticks.size());
  EXPECT_DOUBLE_EQ(0.3, ticks[3]);
}

TEST(SvgChartTest, DataPlacedOnTheAxesAndHoverTextsEscaped) {
  Chart c("T <1>", "S", LogAxisCovering(1, 1e4, "Amount"), LinearAxisCovering(0, 1, "P"));
  EXPECT_DOUBLE_EQ((c.X(1) + c.X(1e4)) / 2, c.X(100));  // log scale
  EXPECT_DOUBLE_EQ(c.X(1), c.X(0.5));                   // clamped at the axis
  EXPECT_DOUBLE_EQ(c.X(1), c.X(0));
  EXPECT_DOUBLE_EQ((c.Y(0) + c.Y(1)) / 2, c.Y(0.5));
  EXPECT_GT(c.Y(0), c.Y(1));  // up the page

  c.Line({{1, 1}, {100, 0.5}}, Stroke{}, "a & b");
  c.LegendLine(Stroke{}, "Area totals");
  const std::string svg = c.Render();
  EXPECT_EQ(0u, svg.find("<svg class=\"chart\""));
  EXPECT_EQ(std::string::npos, svg.find("xmlns"));
  EXPECT_NE(std::string::npos, svg.find("<title>T &lt;1&gt;</title>"));
  EXPECT_NE(std::string::npos, svg.find("<title>a &amp; b</title>"));
  EXPECT_NE(std::string::npos, svg.find(">10\u00B3</text>"));  // 10 to the 3
  EXPECT_NE(std::string::npos, svg.find(">Amount</text>"));
  EXPECT_NE(std::string::npos, svg.find(">Area totals</text>"));

  // A label too wide for the legend's room of 608 units is wrapped, never
  // squeezed (rsvg-convert ignores textLength); one of more than 400
  // characters is cut. At 13 units DejaVu Sans's W is 2025 * 13 / 2048 =
  // 12.85 wide (47 fit), its L 1141 * 13 / 2048 = 7.24 (83 fit).
  Chart wide("T", "S", LogAxisCovering(1, 10, "x"), LinearAxisCovering(0, 1, "y"));
  wide.LegendLine(Stroke{}, std::string(85, 'W'));
  wide.LegendLine(Stroke{}, std::string(120, 'L'));
  wide.LegendLine(Stroke{}, std::string(420, 'i'));
  const std::string legend = wide.Render();
  EXPECT_EQ(std::string::npos, legend.find("textLength"));
  EXPECT_NE(std::string::npos, legend.find(">" + std::string(47, 'W') + "</text>"));
  EXPECT_NE(std::string::npos, legend.find(">" + std::string(38, 'W') + "</text>"));
  EXPECT_NE(std::string::npos, legend.find(">" + std::string(83, 'L') + "</text>"));
  EXPECT_NE(std::string::npos, legend.find(">" + std::string(37, 'L') + "</text>"));
  // 399 i and the ellipsis (i: 569 units, 3.61 wide, 168 fit; the ellipsis one em).
  EXPECT_NE(std::string::npos, legend.find(">" + std::string(63, 'i') + "\u2026</text>"));
  // The plot for a page has no legend; the page shows it as HTML.
  EXPECT_EQ(std::string::npos, wide.RenderPlot().find(std::string(47, 'W')));
  EXPECT_NE(std::string::npos, wide.LegendHtml().find("</svg> " + std::string(85, 'W') + "</li>"));

  const std::string file = Standalone(svg);
  EXPECT_EQ(0u, file.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\""));
}

}  // namespace
}  // namespace report::svg
