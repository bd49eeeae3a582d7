/*
 * Detects outputs that would land on an input or on each other, by file identity where stat works
 * for both names and by folded path text otherwise.
 */
#include "prep/output_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace prep {
namespace {

// Normalization works on the text alone: "./gt.dat" and "GT.DAT" fold to one string, but symbolic
// links are not followed.
std::string FoldedAbsolute(const std::string& path) {
  std::error_code ec;
  std::string text = std::filesystem::absolute(path, ec).lexically_normal().string();
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // A failed stat on either name, whatever the cause, leaves the decision to the path text.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return FoldedAbsolute(a) == FoldedAbsolute(b);
}

bool CheckOutputs(const std::vector<std::string>& inputs, const Output& report,
                  const Output& parameters, std::string* err) {
  // The report is compared with all inputs first, so it is the one named when both outputs
  // collide.
  for (const Output* output : {&report, &parameters}) {
    for (const std::string& input : inputs) {
      if (SameFile(output->path, input)) {
        *err = output->name + ": WOULD REPLACE AN INPUT FILE";
        return false;
      }
    }
  }
  if (SameFile(report.path, parameters.path)) {
    *err = report.name + ": WOULD REPLACE THE PARAMETER FILE";
    return false;
  }
  return true;
}

}  // namespace prep
