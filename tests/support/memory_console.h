#pragma once
// An in-memory 80x25 screen for tests.
//
// Keeps a grid of cells (frame characters stored as the Unicode box
// characters), the cursor, the colours, a bell counter, the pauses and a
// transcript of everything written (answers echoed, line ends as '\n').
// Answers and keys come from a script; when the script runs dry the test fails
// loudly and the console reports end of input.

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"

namespace support {

class MemoryConsole : public common::Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  MemoryConsole();

  // --- script ---
  /// Queues answer lines; each ReadLine and each WaitKey takes one entry.
  void Script(std::initializer_list<std::string_view> lines);
  void Script(std::string_view line) { Script({line}); }
  /// When set, running dry is end of input instead of a test failure.
  void set_end_when_dry(bool end) { end_when_dry_ = end; }
  std::size_t remaining() const { return script_.size(); }
  /// Makes SetColors refuse the given pair (to test the colour fallback).
  void RefuseColors(int foreground, int background) {
    refused_.push_back({foreground, background});
  }

  // --- inspection ---
  /// Text of row `r` (1-based), 80 cells, trailing blanks kept.
  std::string Row(int r) const;
  /// `len` cells of row `row` from column `col` (1-based).
  std::string TextAt(int row, int col, int len) const;
  /// True when the transcript holds `text`.
  bool Contains(std::string_view text) const;
  /// Number of times `text` occurs in the transcript.
  int Count(std::string_view text) const;
  /// Everything written so far; line ends as '\n'.
  const std::string& transcript() const { return transcript_; }
  void ClearTranscript() { transcript_.clear(); }
  int bells() const { return bells_; }
  int clears() const { return clears_; }
  /// Seconds of every Pause, in order.
  const std::vector<int>& pauses() const { return pauses_; }
  int row() const { return row_; }
  int col() const { return col_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  const std::string& last_progress() const { return last_progress_; }
  /// The screen is kept as it stood at each ReadLine / WaitKey, in order, so a
  /// test can look at a screen the program has since cleared.
  std::size_t snapshots() const { return snapshots_.size(); }
  /// Row `r` of snapshot `i` (the last one for i = -1), as Row().
  std::string SnapshotRow(int i, int r) const;
  /// `len` cells from (`row`, `col`) of snapshot `i`, as TextAt().
  std::string SnapshotText(int i, int row, int col, int len) const;

  // --- common::Console ---
  void Clear() override;
  void Locate(int row, int col) override;
  void Write(std::string_view text) override;
  void NewLine() override;
  void Bell() override;
  bool SetColors(int foreground, int background) override;
  void PutFrame(int row, int col, common::FrameChar c) override;
  std::optional<std::string> ReadLine() override;
  bool WaitKey() override;
  void Pause(int seconds) override;
  void Progress(int row, int col, std::string_view text, bool last) override;
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }

 private:
  void PutCell(std::string cell);
  void Scroll();
  /// To column 1 of the next row, scrolling at the bottom.
  void LineFeed();
  std::optional<std::string> Next(const char* what);
  static std::string CellsText(const std::vector<std::vector<std::string>>& cells, int row, int col,
                               int len);

  std::vector<std::vector<std::string>> cells_;  // [row-1][col-1], one UTF-8 character each
  int row_ = 1, col_ = 1;                        // col_ may be kCols + 1: the next character wraps
  int fg_ = 7, bg_ = 0;
  int bells_ = 0, clears_ = 0, suspends_ = 0, resumes_ = 0;
  std::vector<int> pauses_;
  std::string transcript_;
  std::string last_progress_;
  std::deque<std::string> script_;
  std::vector<std::vector<std::vector<std::string>>> snapshots_;
  bool end_when_dry_ = false;
  std::vector<std::pair<int, int>> refused_;
};

}  // namespace support
