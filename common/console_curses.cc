#include "common/console_curses.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/interrupt.h"
#include "common/utf8.h"

namespace common {
namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr auto kProgressEvery = std::chrono::milliseconds(5);

bool BigEnough() { return LINES >= kRows && COLS >= kCols; }

// The display width of a character of screen text: 1 or 2; 0 for one that
// is shown as "?" instead (not printable, or of no width of its own).
int ShownWidth(char32_t code) {
  const wchar_t wc = static_cast<wchar_t>(code);
  if (code < 0x80) return 1;
  const int width = ::wcwidth(wc);
  return ::iswprint(static_cast<wint_t>(wc)) && (width == 1 || width == 2) ? width : 0;
}

// PC palette (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 grey, 8-15 their bright forms) to curses colour numbers.
short CursesColor(int pc) {
  static const short kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kBase[pc & 7];
}

}  // namespace

bool TerminalCanPlaceCursor(std::string* name) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *name = "unset";
    return false;
  }
  *name = term;
  // setupterm only reads the description; with a status to fill it neither
  // prints nor exits when the terminal is unknown.
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool can = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return can;
}

struct CursesConsole::Screen {
  SCREEN* term = nullptr;
  WINDOW* pad = nullptr;
  bool utf8 = false;
  attr_t attrs = A_NORMAL;
  short pair = 0;
};

CursesConsole::CursesConsole() : screen_(std::make_unique<Screen>()) {
  // The character set only (curses needs it for UTF-8): numbers are formed
  // without the locale, but LC_ALL would also bring the decimal comma.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  screen_->utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  // The program's own handlers come first (common/interrupt.h): curses then
  // leaves SIGINT, SIGTERM and SIGHUP alone, and the terminal is given back
  // by End() when the program acts on the signal.
  InstallInterruptHandlers();
  // newterm, unlike initscr, reports a terminal it cannot drive instead of exiting.
  screen_->term = newterm(nullptr, stdout, stdin);
  if (screen_->term == nullptr) {
    ended_ = true;
    const char* term = std::getenv("TERM");
    throw ProgramEnd(1, std::string("CANNOT USE THE TERMINAL: TERM=") + (term ? term : ""));
  }
  cbreak();
  noecho();
  nonl();
  if (has_colors()) {
    start_color();
  }
  screen_->pad = newpad(kRows, kCols);
  keypad(screen_->pad, TRUE);
  // Scrolling is ours alone (LineFeed): curses would also scroll on its own
  // after a character in the bottom-right corner, and the line would go twice.
  scrollok(screen_->pad, FALSE);
  try {
    WaitForSize();
  } catch (const Interrupted&) {
    End();  // no destructor runs for an object that was never made
    throw;
  }
}

CursesConsole::~CursesConsole() { End(); }

void CursesConsole::End() {
  if (ended_) return;
  ended_ = true;
  if (screen_->pad != nullptr) {
    delwin(screen_->pad);
    screen_->pad = nullptr;
  }
  if (!suspended_) endwin();
  if (screen_->term != nullptr) {
    delscreen(screen_->term);
    screen_->term = nullptr;
  }
  std::fflush(stdout);
}

void CursesConsole::WaitForSize() {
  while (!BigEnough()) {
    erase();
    mvaddnstr(0, 0, "WINDOW TOO SMALL: 80 COLUMNS BY 25 ROWS NEEDED (Q QUITS)", COLS);
    refresh();
    // A signal is acted on while the user resizes.
    timeout(100);
    int ch;
    while ((ch = getch()) == ERR) SafePoint();
    timeout(-1);
    if (ch == 'q' || ch == 'Q') {
      End();
      throw ProgramEnd(1, "TERMINAL SMALLER THAN 80 COLUMNS BY 25 ROWS");
    }
  }
  erase();
  refresh();
}

void CursesConsole::Show() {
  if (suspended_ || ended_ || !BigEnough()) return;
  wmove(screen_->pad, row_ - 1, col_ > kCols ? kCols - 1 : col_ - 1);
  prefresh(screen_->pad, 0, 0, 0, 0, kRows - 1, kCols - 1);
}

CursesConsole::Key CursesConsole::NextKey(int timeout_ms) {
  // The wait goes in short slices, so that a signal is acted on within one.
  constexpr int kSlice = 100;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    SafePoint();
    Show();
    int slice = kSlice;
    if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return {ERR, 0};
      slice = static_cast<int>(std::min<long long>(left, kSlice));
    }
    wtimeout(screen_->pad, slice);
    Key key{ERR, 0};
    if (screen_->utf8) {
      wint_t wc = 0;
      key.status = wget_wch(screen_->pad, &wc);
      key.value = static_cast<unsigned>(wc);
    } else {
      const int ch = wgetch(screen_->pad);
      if (ch != ERR) key = {ch >= KEY_MIN ? KEY_CODE_YES : OK, static_cast<unsigned>(ch)};
    }
    if (key.status == ERR) continue;
    if (key.status != KEY_CODE_YES || key.value != KEY_RESIZE) return key;
    if (!BigEnough()) WaitForSize();
    clearok(curscr, TRUE);
  }
}

int CursesConsole::GetKey(int timeout_ms) {
  const Key key = NextKey(timeout_ms);
  return key.status == ERR ? ERR : static_cast<int>(key.value);
}

void CursesConsole::Clear() {
  if (suspended_) return;
  wbkgdset(screen_->pad, static_cast<chtype>(' ') | COLOR_PAIR(screen_->pair) | screen_->attrs);
  werase(screen_->pad);
  row_ = 1;
  col_ = 1;
}

void CursesConsole::Locate(int row, int col) {
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  col_ = col < 1 ? 1 : col > kCols ? kCols : col;
}

void CursesConsole::LineFeed() {
  if (row_ == kRows) {
    scrollok(screen_->pad, TRUE);
    wscrl(screen_->pad, 1);
    scrollok(screen_->pad, FALSE);
    ++scrolls_;
  } else {
    ++row_;
  }
  col_ = 1;
}

void CursesConsole::Put(char c) {
  if (col_ > kCols) LineFeed();
  mvwaddch(screen_->pad, row_ - 1, col_ - 1, static_cast<unsigned char>(c));
  ++col_;
}

void CursesConsole::PutWide(wchar_t c, int width) {
  // A character of two columns is never split over two lines.
  if (col_ + width - 1 > kCols) LineFeed();
  const wchar_t text[2] = {c, L'\0'};
  cchar_t cell;
  setcchar(&cell, text, screen_->attrs, screen_->pair, nullptr);
  mvwadd_wch(screen_->pad, row_ - 1, col_ - 1, &cell);
  col_ += width;
}

void CursesConsole::Write(std::string_view text) {
  if (suspended_) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  if (!screen_->utf8) {
    // A screen item that does not fit in the rest of the line starts a new one.
    const int len = static_cast<int>(text.size());
    if (col_ > 1 && len <= kCols && col_ + len - 1 > kCols) LineFeed();
    for (char c : text) Put(c);
    return;
  }
  // The same rule by display width: one cell per ASCII byte, the width of
  // each other character, one cell ("?") per byte that is not well formed.
  int width = 0;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, at, &code);
    width += length == 0 ? 1 : std::max(ShownWidth(code), 1);
    at += length == 0 ? 1 : length;
  }
  if (col_ > 1 && width <= kCols && col_ + width - 1 > kCols) LineFeed();
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, at, &code);
    if (length == 1) {
      Put(text[at]);
    } else if (length == 0 || ShownWidth(code) == 0) {
      Put('?');
    } else {
      PutWide(static_cast<wchar_t>(code), ShownWidth(code));
    }
    at += length == 0 ? 1 : length;
  }
}

void CursesConsole::NewLine() {
  if (suspended_) {
    std::fputc('\n', stdout);
    return;
  }
  LineFeed();
}

void CursesConsole::Bell() {
  if (suspended_) {
    std::fputc('\a', stdout);
    return;
  }
  beep();
}

bool CursesConsole::SetColors(int foreground, int background) {
  const bool default_pair = (foreground == 7 && background == 0);
  if (!has_colors()) {
    // Grey on black is the terminal's own look; any other pair is refused.
    screen_->pair = 0;
    screen_->attrs = A_NORMAL;
    return default_pair;
  }
  short fg = CursesColor(foreground);
  attr_t attrs = A_NORMAL;
  if (foreground >= 8) {
    if (COLORS >= 16) {
      fg = static_cast<short>(fg + 8);
    } else {
      attrs = A_BOLD;
    }
  }
  if (init_pair(1, fg, CursesColor(background)) == ERR) return default_pair;
  screen_->pair = 1;
  screen_->attrs = attrs;
  wattrset(screen_->pad, COLOR_PAIR(1) | attrs);
  return true;
}

void CursesConsole::PutFrame(int row, int col, FrameChar c) {
  if (suspended_) return;
  Locate(row, col);
  if (screen_->utf8) {
    wchar_t wc = L' ';
    switch (c) {
      case FrameChar::kTopLeft:
        wc = L'\u2554';
        break;
      case FrameChar::kTopRight:
        wc = L'\u2557';
        break;
      case FrameChar::kBottomLeft:
        wc = L'\u255A';
        break;
      case FrameChar::kBottomRight:
        wc = L'\u255D';
        break;
      case FrameChar::kVertical:
        wc = L'\u2551';
        break;
      case FrameChar::kHorizontal:
        wc = L'\u2550';
        break;
    }
    const wchar_t text[2] = {wc, L'\0'};
    cchar_t cell;
    setcchar(&cell, text, screen_->attrs, screen_->pair, nullptr);
    mvwadd_wch(screen_->pad, row_ - 1, col_ - 1, &cell);
  } else {
    chtype ch = ' ';
    switch (c) {
      case FrameChar::kTopLeft:
        ch = ACS_ULCORNER;
        break;
      case FrameChar::kTopRight:
        ch = ACS_URCORNER;
        break;
      case FrameChar::kBottomLeft:
        ch = ACS_LLCORNER;
        break;
      case FrameChar::kBottomRight:
        ch = ACS_LRCORNER;
        break;
      case FrameChar::kVertical:
        ch = ACS_VLINE;
        break;
      case FrameChar::kHorizontal:
        ch = ACS_HLINE;
        break;
    }
    mvwaddch(screen_->pad, row_ - 1, col_ - 1, ch);
  }
  ++col_;
}

std::optional<std::string> CursesConsole::ReadLine() {
  // Where each typed character went, so that Backspace takes back the whole
  // character: its first cell, width, bytes, and the scrolls before it.
  struct Typed {
    int row, col, width, scrolls;
    std::size_t bytes;
  };
  std::vector<Typed> typed;
  std::string line;
  for (;;) {
    const Key key = NextKey(-1);
    const bool function = key.status == KEY_CODE_YES;
    const unsigned ch = key.value;
    if (function ? ch == KEY_ENTER : (ch == '\r' || ch == '\n')) return line;
    if (function ? ch == KEY_BACKSPACE : (ch == 127 || ch == 8)) {
      if (typed.empty()) continue;
      const Typed last = typed.back();
      typed.pop_back();
      line.resize(line.size() - last.bytes);
      row_ = std::max(1, last.row - (scrolls_ - last.scrolls));
      col_ = last.col;
      for (int i = 0; i < last.width; ++i) mvwaddch(screen_->pad, row_ - 1, col_ - 1 + i, ' ');
      continue;
    }
    if (function || ch < 32 || ch == 127) continue;
    if (ch < 127) {
      if (line.size() >= kLongestAnswer) continue;
      line.push_back(static_cast<char>(ch));
      Put(static_cast<char>(ch));
      typed.push_back({row_, col_ - 1, 1, scrolls_, 1});
      continue;
    }
    // Beyond ASCII: a printable character of a UTF-8 terminal, kept as its
    // UTF-8 bytes while they fit in the answer's 255 bytes.
    const int width = screen_->utf8 ? ShownWidth(ch) : 0;
    std::string bytes;
    if (width == 0 || !AppendUtf8(ch, bytes) || line.size() + bytes.size() > kLongestAnswer) {
      continue;
    }
    line += bytes;
    PutWide(static_cast<wchar_t>(ch), width);
    typed.push_back({row_, col_ - width, width, scrolls_, bytes.size()});
  }
}

bool CursesConsole::WaitKey() {
  if (suspended_) {
    // The command's output stays on the terminal: read one key raw.
    std::fflush(stdout);
    termios saved{};
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
      termios raw = saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char c;
    ssize_t got = -1;
    try {
      WaitReadable(STDIN_FILENO, -1);
      got = read(STDIN_FILENO, &c, 1);
    } catch (const Interrupted&) {
      if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
      throw;
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1;
  }
  GetKey(-1);
  return true;
}

void CursesConsole::Pause(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    if (GetKey(static_cast<int>(left)) != ERR) break;  // a key ends it; the key is dropped
  }
}

void CursesConsole::Progress(int row, int col, std::string_view text, bool last) {
  if (suspended_) return;
  // The cells always hold the latest text (a trouble line may follow it on its
  // row); only the terminal update is held back.
  for (int i = 0; i < static_cast<int>(text.size()) && col + i <= kCols; ++i) {
    mvwaddch(screen_->pad, row - 1, col - 1 + i, static_cast<unsigned char>(text[i]));
  }
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - last_progress_ < kProgressEvery) return;
  last_progress_ = now;
  Show();
}

void CursesConsole::Flush() {
  if (suspended_) {
    std::fflush(stdout);
  } else {
    Show();
  }
}

void CursesConsole::Suspend() {
  if (suspended_ || ended_) return;
  Show();
  def_prog_mode();
  endwin();
  suspended_ = true;
  std::fflush(stdout);
}

void CursesConsole::Resume() {
  if (!suspended_ || ended_) return;
  std::fflush(stdout);
  suspended_ = false;
  reset_prog_mode();
  clearok(curscr, TRUE);
  if (!BigEnough()) WaitForSize();
  Show();
}

}  // namespace common
