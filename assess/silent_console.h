#pragma once
// The console of a batch plan: it shows nothing (standard output stays
// empty) and has no answers. A plan gives every answer itself, so reaching a
// prompt or a key wait is a fault of the program: it ends with status 1 and
// names the last line the console was given.

#include <optional>
#include <string>
#include <string_view>

#include "common/console.h"

namespace assess {

class SilentConsole : public common::Console {
 public:
  void Clear() override {}
  void Locate(int, int) override {}
  void Write(std::string_view text) override;
  void NewLine() override;
  void Bell() override {}
  bool SetColors(int, int) override { return true; }
  void PutFrame(int, int, common::FrameChar) override {}
  /// Ends the program (common::ProgramEnd, status 1).
  std::optional<std::string> ReadLine() override;
  /// Ends the program (common::ProgramEnd, status 1).
  bool WaitKey() override;
  void Pause(int) override {}
  void Progress(int, int, std::string_view, bool) override {}
  bool IsPlain() const override { return true; }

 private:
  [[noreturn]] void Reached(const char* what) const;

  std::string line_;  ///< the line being written
  std::string last_;  ///< the last line that was not empty
};

}  // namespace assess
