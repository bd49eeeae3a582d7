#pragma once
// The console: the one way program logic talks to the user.
//
// Three back-ends: the terminal (ncursesw, console_curses), the plain stream
// used when standard input is not a terminal (console_plain), and an in-memory
// 80x25 screen for tests (tests/support/memory_console). Rows and columns
// count from 1; the screen is 80 columns by 25 rows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

/// The longest answer line taken; a longer one is refused as unreadable.
inline constexpr std::size_t kLongestAnswer = 255;

/// Code page 437 double-line box characters of the screen frame.
enum class FrameChar { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kVertical, kHorizontal };

class Console {
 public:
  virtual ~Console() = default;

  /// Clears the screen with the current background; the cursor goes to (1, 1).
  virtual void Clear() = 0;
  /// Moves the cursor to `row`, `col` (1-based).
  virtual void Locate(int row, int col) = 0;
  /// Writes text at the cursor without a line end.
  virtual void Write(std::string_view text) = 0;
  /// Moves to the start of the next line (scrolling at the bottom).
  virtual void NewLine() = 0;
  /// Writes `text` and a line end.
  void WriteLine(std::string_view text) {
    Write(text);
    NewLine();
  }
  virtual void Bell() = 0;
  /// Sets foreground and background colour (0-15 PC palette); false when the
  /// display refuses them.
  virtual bool SetColors(int foreground, int background) = 0;
  /// Writes one frame character at (`row`, `col`) without moving to a new line.
  virtual void PutFrame(int row, int col, FrameChar c) = 0;
  /// Reads one answer line, echoed as typed. nullopt at end of input. The line
  /// end is not part of the result and the cursor stays behind the typed text.
  virtual std::optional<std::string> ReadLine() = 0;
  /// Waits for one key without showing it. false at end of input.
  virtual bool WaitKey() = 0;
  /// Waits `seconds` whole seconds; a key ends it early (and is discarded).
  virtual void Pause(int seconds) = 0;
  /// Shows a transient progress text at (`row`, `col`); the cursor stays. The
  /// plain stream writes nothing; the terminal may show an update late, but
  /// the `last` one at once.
  virtual void Progress(int row, int col, std::string_view text, bool last) = 0;
  /// True for the plain stream: answers are not echoed, positions not kept.
  virtual bool IsPlain() const { return false; }
  /// Flushes pending output (before a command or printer shares the output).
  virtual void Flush() {}
  /// Gives the terminal back for a shell command, and takes it again after.
  virtual void Suspend() {}
  virtual void Resume() {}
};

}  // namespace common
