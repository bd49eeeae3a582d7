#pragma once
// The inputs a recorded run read: its model definition file, the parameter
// file the definition names and the normal table TNTABLE.DAT, as bytes.
//
// A record that stores a run's input bytes gives them here; a run recorded
// without them has them read from the area's folder, as kestonb found them:
// "<model>.DEF" by exact name or without regard to case, the parameter file
// by the name the definition gives (never by a name read from the record).
// Each file must have the SHA-256 digest the run recorded, else the run
// cannot be replayed: "MOD17.PAR HAS CHANGED SINCE RUN 2 - IT CANNOT BE
// REPLAYED".

#include <string>
#include <vector>

#include "record/area_record.h"

namespace econ {

struct RunInputs {
  std::string definition_name;
  std::string definition;
  std::string parameter_name;
  std::string parameter;
  std::string tntable;
};

/// The inputs of `run` of an area in folder `dir`, each taken from `stored`
/// (the record's input files) when it holds the run's digest, else from the
/// folder, and checked against the run's digests. false with one line in
/// `err`.
bool ReadRunInputs(const std::string& dir, const record::Run& run,
                   const std::vector<record::InputFile>& stored, RunInputs* inputs,
                   std::string* err);

/// `text` with every byte outside printable ASCII shown as '?', for a name
/// read from a file that goes into a message.
std::string Shown(const std::string& text);

}  // namespace econ
