#pragma once
// The terminal console on ncursesw: the only place that talks curses.
//
// The program's 80x25 screen is kept in a pad drawn at the top-left of the
// terminal, so its content survives a terminal that shrinks for a while. A
// terminal smaller than 80x25 shows one line asking for a larger window until
// it is resized (Q quits). The frame uses the Unicode box characters in a UTF-8
// locale and the curses line-drawing set otherwise. The terminal is restored
// by End() (also called by the destructor), which the program calls on every
// way out, a signal included: key waits go in short slices, each a safe point
// (common/interrupt.h).
// While suspended for a shell command, text goes straight to the terminal and
// a key wait reads one key in non-canonical mode.
// In a UTF-8 locale keys are read as characters: a typed answer takes any
// printable character and keeps its UTF-8 bytes (at most 255 bytes, as a plan
// counts them), and text is placed by display width (wcwidth), so the cursor
// and the columns after a letter such as "ü" stay where they belong; a byte
// that is not well formed UTF-8 shows as "?". In other locales keys and text
// are bytes, and an answer takes ASCII only.

#include <chrono>
#include <memory>
#include <string>

#include "common/console.h"

namespace common {

/// Whether the terminal that TERM names can place the cursor: its description
/// is found and has cursor addressing. Decided without taking the screen.
/// `name` gets the terminal's name as found in TERM, or "unset" when TERM is
/// unset or empty. false for an unset, unknown or dumb terminal.
bool TerminalCanPlaceCursor(std::string* name);

class CursesConsole : public Console {
 public:
  /// Takes the character set from the locale (LC_CTYPE only), starts curses
  /// and waits until the terminal is 80x25 or larger. Throws ProgramEnd
  /// (status 1) when the user quits at that wait.
  CursesConsole();
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  /// Restores the terminal; safe to call more than once.
  void End();

  void Clear() override;
  void Locate(int row, int col) override;
  void Write(std::string_view text) override;
  void NewLine() override;
  void Bell() override;
  bool SetColors(int foreground, int background) override;
  void PutFrame(int row, int col, FrameChar c) override;
  std::optional<std::string> ReadLine() override;
  bool WaitKey() override;
  void Pause(int seconds) override;
  void Progress(int row, int col, std::string_view text, bool last) override;
  void Flush() override;
  void Suspend() override;
  void Resume() override;

 private:
  struct Screen;
  /// A key read: ERR (none in time), OK (a character in `value`) or
  /// KEY_CODE_YES (a function key code in `value`).
  struct Key {
    int status;
    unsigned value;
  };
  void Put(char c);
  /// Places a character of display width `width` (1 or 2) at the cursor.
  void PutWide(wchar_t c, int width);
  void LineFeed();
  void Show();
  Key NextKey(int timeout_ms);
  int GetKey(int timeout_ms);
  void WaitForSize();

  std::unique_ptr<Screen> screen_;
  int row_ = 1, col_ = 1;  // col_ == 81: the next character wraps
  int scrolls_ = 0;        // lines scrolled off so far
  bool ended_ = false;
  bool suspended_ = false;
  std::chrono::steady_clock::time_point last_progress_{};
};

}  // namespace common
