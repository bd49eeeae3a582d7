/*
 * Plays a text screen in memory and answers prompts from a queue of scripted lines. Output goes
 * two ways: into the grid at the cursor, through PutCell, and into a transcript that survives
 * clearing and scrolling. Frames and progress text reach the grid only. Each request for a line or
 * key passes through Next, which first saves a copy of the grid and then takes one script entry.
 */
#include "tests/support/memory_console.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/text_count.h"

namespace support {
namespace {

// Gives a string, not a char, because a box character takes three bytes in UTF-8 and must still
// fill one cell.
const char* FrameText(common::FrameChar c) {
  switch (c) {
    case common::FrameChar::kTopLeft:
      return "\u2554";
    case common::FrameChar::kTopRight:
      return "\u2557";
    case common::FrameChar::kBottomLeft:
      return "\u255A";
    case common::FrameChar::kBottomRight:
      return "\u255D";
    case common::FrameChar::kVertical:
      return "\u2551";
    case common::FrameChar::kHorizontal:
      return "\u2550";
  }
  return "?";
}

}  // namespace

MemoryConsole::MemoryConsole() : cells_(kRows, std::vector<std::string>(kCols, " ")) {}

void MemoryConsole::Script(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) script_.emplace_back(line);
}

std::string MemoryConsole::Row(int r) const { return CellsText(cells_, r, 1, kCols); }

std::string MemoryConsole::TextAt(int row, int col, int len) const {
  return CellsText(cells_, row, col, len);
}

bool MemoryConsole::Contains(std::string_view text) const {
  return transcript_.find(text) != std::string::npos;
}

// The qualifier is needed: inside the class, plain Count would find this member.
int MemoryConsole::Count(std::string_view text) const { return support::Count(transcript_, text); }

// Blanks the grid and homes the cursor; colours, transcript and snapshots stay.
void MemoryConsole::Clear() {
  for (auto& row : cells_) std::fill(row.begin(), row.end(), std::string(" "));
  row_ = 1;
  col_ = 1;
  ++clears_;
}

void MemoryConsole::Locate(int row, int col) {
  // Out-of-range positions move to the nearest edge: (30, 0) becomes row 25, column 1.
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

// Drops the top row and adds a blank one below, keeping 25 rows; the cursor is left to the caller.
void MemoryConsole::Scroll() {
  cells_.erase(cells_.begin());
  cells_.emplace_back(kCols, " ");
}

void MemoryConsole::LineFeed() {
  if (row_ == kRows) {
    Scroll();
  } else {
    ++row_;
  }
  col_ = 1;
}

// The wrap is put off until another character comes: filling column 80 leaves col_ at 81, so a
// full bottom row doesn't scroll by itself.
void MemoryConsole::PutCell(std::string cell) {
  if (col_ > kCols) LineFeed();  // the line is full: the character starts the next one
  cells_[row_ - 1][col_ - 1] = std::move(cell);
  ++col_;
}

void MemoryConsole::Write(std::string_view text) {
  transcript_.append(text);
  // A screen item that does not fit in the rest of the line starts a new one.
  const int len = static_cast<int>(text.size());
  // At column 75, 6 characters end at 80 and stay, while 7 would end at 81 and move down whole.
  // Text longer than 80 is left to wrap in PutCell. Neither break adds a '\n' to the transcript.
  if (col_ > 1 && len <= kCols && col_ + len - 1 > kCols) LineFeed();
  for (char c : text) PutCell(std::string(1, c));
}

void MemoryConsole::NewLine() {
  transcript_.push_back('\n');
  LineFeed();
}

void MemoryConsole::Bell() { ++bells_; }

bool MemoryConsole::SetColors(int foreground, int background) {
  // A refused pair leaves the current colours in place.
  for (const auto& [f, b] : refused_) {
    if (f == foreground && b == background) return false;
  }
  fg_ = foreground;
  bg_ = background;
  return true;
}

void MemoryConsole::PutFrame(int row, int col, common::FrameChar c) {
  Locate(row, col);
  PutCell(FrameText(c));
}

std::string MemoryConsole::CellsText(const std::vector<std::vector<std::string>>& cells, int row,
                                     int col, int len) {
  std::string out;
  if (row < 1 || row > kRows) return out;
  // Cells outside the row are skipped, so column 79 with length 5 yields two cells.
  for (int c = col; c < col + len && c <= kCols; ++c) {
    if (c >= 1) out += cells[row - 1][c - 1];
  }
  return out;
}

std::string MemoryConsole::SnapshotRow(int i, int r) const { return SnapshotText(i, r, 1, kCols); }

std::string MemoryConsole::SnapshotText(int i, int row, int col, int len) const {
  // With no snapshots at all, i stays -1 and the check below fails the test.
  if (i < 0) i = static_cast<int>(snapshots_.size()) - 1;
  if (i < 0 || i >= static_cast<int>(snapshots_.size())) {
    ADD_FAILURE() << "MemoryConsole: no snapshot " << i;
    return "";
  }
  return CellsText(snapshots_[i], row, col, len);
}

std::optional<std::string> MemoryConsole::Next(const char* what) {
  // Saved before the script is checked, so a request that finds it empty leaves a snapshot too.
  snapshots_.push_back(cells_);
  if (script_.empty()) {
    if (!end_when_dry_) {
      ADD_FAILURE() << "MemoryConsole: script ran dry at a " << what
                    << "; screen transcript so far:\n"
                    << transcript_;
    }
    return std::nullopt;
  }
  std::string line = std::move(script_.front());
  script_.pop_front();
  return line;
}

std::optional<std::string> MemoryConsole::ReadLine() {
  std::optional<std::string> line = Next("ReadLine");
  if (!line) return line;
  // The echo of the typed text, wrapped character by character.
  transcript_.append(*line);
  // Bypasses Write, which could move the whole answer to a new line; no line end is added either.
  for (char c : *line) PutCell(std::string(1, c));
  return line;
}

bool MemoryConsole::WaitKey() { return Next("WaitKey").has_value(); }

void MemoryConsole::Pause(int seconds) { pauses_.push_back(seconds); }

void MemoryConsole::Progress(int row, int col, std::string_view text, bool) {
  last_progress_ = std::string(text);
  const int keep_row = row_, keep_col = col_;
  Locate(row, col);
  for (char c : text) {
    // Cut off at the right edge, so progress text can't wrap or scroll the screen.
    if (col_ > kCols) break;
    PutCell(std::string(1, c));
  }
  // Set directly because Locate would clamp a pending wrap at column 81 back to 80.
  row_ = keep_row;
  col_ = keep_col;
}

}  // namespace support
