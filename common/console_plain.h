#pragma once
// The plain-stream console, used whenever standard input is not a terminal, so
// that a session file fully determines a run.
//
// Input: every answer and every key wait takes exactly one line (LF ends a
// line, a CR before the LF is dropped, a last line without LF still counts).
// Pauses take nothing. Output: plain text, LF line ends, no escape sequences.
// Answers are not echoed; clear screen, colours, the frame and progress write
// nothing; the bell writes character 7. A cursor move (a Locate, or the move
// to row 1 of a clear) to another row ends the current line when anything
// stands on it; columns are not reproduced and nothing wraps.
//
// On a terminal (gtprep reads a terminal this way) the terminal itself echoes
// each answer and its Enter, so the line end that follows an answer (or a key
// wait) is already on the screen and is not written again, neither by the
// answer's own line end nor by a move to another row.
//
// On std::cin the console reads the standard input itself, through a wait
// that a signal ends (common/interrupt.h): a signal at a prompt is acted on at
// once, not after the next line.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "common/console.h"

namespace common {

class PlainConsole : public Console {
 public:
  /// Echoed input is detected: std::cin on a terminal.
  PlainConsole(std::istream& in, std::ostream& out);
  /// `echoed`: the input's own echo ends the line of each answer.
  PlainConsole(std::istream& in, std::ostream& out, bool echoed);

  void Clear() override;
  void Locate(int row, int col) override;
  void Write(std::string_view text) override;
  void NewLine() override;
  void Bell() override;
  bool SetColors(int, int) override { return true; }
  void PutFrame(int, int, FrameChar) override {}
  std::optional<std::string> ReadLine() override;
  bool WaitKey() override;
  void Pause(int) override {}
  void Progress(int, int, std::string_view, bool) override {}
  bool IsPlain() const override { return true; }
  void Flush() override { out_.flush(); }

 private:
  void MoveToRow(int row);
  /// The next input byte, or -1 at end of input.
  int NextByte();

  std::istream& in_;
  std::ostream& out_;
  int fd_ = -1;  // the standard input, read directly; -1: read `in_`
  std::string buffer_;
  std::size_t next_ = 0;
  int row_ = 1;
  bool line_has_text_ = false;
  bool echoed_ = false;
  bool echo_ended_line_ = false;  // the echo of the last answer ended its line
};

}  // namespace common
