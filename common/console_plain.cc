#include "common/console_plain.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "common/interrupt.h"

namespace common {

namespace {
constexpr int kRows = 25;
// No answer longer than kLongestAnswer characters is taken, so a longer line
// is kept only far enough to be refused as too long (two more characters, one
// more still after a dropped CR): an input that never ends a line cannot use
// up the memory.
constexpr std::size_t kKeptCharacters = kLongestAnswer + 2;
}  // namespace

PlainConsole::PlainConsole(std::istream& in, std::ostream& out)
    : PlainConsole(in, out, &in == &std::cin && isatty(STDIN_FILENO) == 1) {}

PlainConsole::PlainConsole(std::istream& in, std::ostream& out, bool echoed)
    : in_(in), out_(out), fd_(&in == &std::cin ? STDIN_FILENO : -1), echoed_(echoed) {}

int PlainConsole::NextByte() {
  if (fd_ < 0) {
    const int c = in_.get();
    return c == std::char_traits<char>::eof() ? -1 : c;
  }
  while (next_ >= buffer_.size()) {
    WaitReadable(fd_, -1);
    char bytes[4096];
    const ssize_t n = ::read(fd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      SafePoint();  // a hang-up ends the input and sends SIGHUP: the signal wins
      return -1;
    }
    buffer_.assign(bytes, static_cast<std::size_t>(n));
    next_ = 0;
  }
  return static_cast<unsigned char>(buffer_[next_++]);
}

void PlainConsole::MoveToRow(int row) {
  echo_ended_line_ = false;
  if (row != row_ && line_has_text_) {
    out_ << '\n';
    line_has_text_ = false;
  }
  row_ = std::clamp(row, 1, kRows);
}

void PlainConsole::Clear() { MoveToRow(1); }

void PlainConsole::Locate(int row, int) { MoveToRow(row); }

void PlainConsole::Write(std::string_view text) {
  if (text.empty()) return;
  echo_ended_line_ = false;
  out_ << text;
  line_has_text_ = true;
}

void PlainConsole::NewLine() {
  // An echoed answer has ended its line already.
  if (!echo_ended_line_) out_ << '\n';
  echo_ended_line_ = false;
  line_has_text_ = false;
  row_ = std::min(row_ + 1, kRows);
}

void PlainConsole::Bell() {
  echo_ended_line_ = false;
  out_ << '\a';
}

std::optional<std::string> PlainConsole::ReadLine() {
  // Whatever the program wrote so far belongs before the wait for input.
  out_.flush();
  std::string line;
  bool any = false;
  for (;;) {
    const int c = NextByte();
    if (c < 0) break;
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (echoed_) {
        // The echo of Enter ended the line: neither the answer's own line end
        // nor the move to another row writes one again.
        echo_ended_line_ = true;
        line_has_text_ = false;
      }
      return line;
    }
    if (line.size() < kKeptCharacters) line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  return line;  // a last line without LF
}

bool PlainConsole::WaitKey() { return ReadLine().has_value(); }

}  // namespace common
