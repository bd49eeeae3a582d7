#pragma once
// The outputs of a gtprep run (the report and the model parameter file) must
// never replace one of its inputs (TNTABLE.DAT, the model definition file, the
// grade-tonnage data file) or each other: "gtprep 28 28.DEF" would otherwise
// leave a report where the definition was.
//
// Two names are the same file when both exist and share device and inode
// (hard links, symbolic links, "./" and the like), or, when one does not exist
// yet, when their absolute paths are equal without regard to ASCII case: a
// file created under the output's name would be found by the programs'
// case-insensitive opener in place of the input.

#include <string>
#include <vector>

namespace prep {

/// True when `a` and `b` name the same file by the rule above.
bool SameFile(const std::string& a, const std::string& b);

/// An output: its name as given (for the message) and the path it is created at.
struct Output {
  std::string name;
  std::string path;
};

/// false with the refusal in `err` when an output would replace an input
/// (given by the paths the opener resolved) or the report would replace the
/// parameter file: "<name>: WOULD REPLACE AN INPUT FILE" or "<report>: WOULD
/// REPLACE THE PARAMETER FILE". true when the outputs are apart from
/// everything else.
bool CheckOutputs(const std::vector<std::string>& inputs, const Output& report,
                  const Output& parameters, std::string* err);

}  // namespace prep
