#pragma once
// The loaded model: the model definition file "<model>.DEF" and the model
// parameter file it names (read by common/model_param_file.h), read into
// fixed-capacity tables.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/model_param_file.h"
#include "common/tables.h"
#include "engine/sampling.h"

namespace assess {

using common::kMaxSuites;
using common::kMaxVariables;
using common::ParseModelParameters;

/// The parameter tables (nsuite, nvar, proportion, quantile, factor) and what
/// the definition file adds to them.
struct LoadedModel : engine::SampledModel {
  std::string title;
  std::string parameter_file;
  /// SHA-256 of the definition file's and the parameter file's bytes as
  /// read (LoadModel; empty for a model built otherwise).
  std::string definition_sha256;
  std::string parameter_sha256;
  /// The bytes those digests are of.
  std::string definition_bytes;
  std::string parameter_bytes;
};

/// Loads model `model_number` from the folder `dir`: the definition file (found
/// by exact name, then without regard to case), its commodity codes 2..NVAR,
/// then the parameter file it names. false with the refusal lines in `lines`;
/// a parameter file that does not exist gives "DATA FILE IS MISSING FOR
/// MODEL " and the model number (after the ambiguity line when several files
/// match without regard to case), one that exists but cannot be read its
/// reading line ("MOD17.PAR: PERMISSION DENIED").
bool LoadModel(const std::string& dir, int model_number, LoadedModel& model,
               std::vector<std::string>& lines);

}  // namespace assess
