#pragma once
// The names of an assessment area's files, relative to the area's folder,
// all built from the area's short name in this one place:
//   SHORT       the main file (requester, full name, request date)
//   SHORT.TOT   the area totals (results records)
//   SHORT.SCR   the results of the latest model run (scratch)
//   SHORT.PRT   the totals printout
//   SHORT.n     the printout of the latest run of model n
//   SHORT.db    the assessment record
//   SHORT.lck   the lock a running kestonb holds on the area

#include <string>

#include "record/record_file_name.h"

namespace record {

class AreaFiles {
 public:
  explicit AreaFiles(std::string short_name) : short_name_(std::move(short_name)) {}

  const std::string& main() const { return short_name_; }
  std::string totals() const { return short_name_ + ".TOT"; }
  std::string scratch() const { return short_name_ + ".SCR"; }
  std::string printout() const { return short_name_ + ".PRT"; }
  std::string model_printout(int model) const { return short_name_ + "." + std::to_string(model); }
  std::string record() const { return RecordFileName(short_name_); }
  std::string lock() const { return short_name_ + ".lck"; }

 private:
  std::string short_name_;
};

}  // namespace record
