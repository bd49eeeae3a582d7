#include "econ/run_inputs.h"

#include "common/file_open.h"
#include "common/model_def.h"
#include "common/normal_table.h"
#include "record/sha256.h"

namespace econ {
namespace {

std::string Changed(const std::string& name, int run_id) {
  return Shown(name) + " HAS CHANGED SINCE RUN " + std::to_string(run_id) +
         " - IT CANNOT BE REPLAYED";
}

// The file the record keeps under `sha256`, else the folder's file `name`.
bool Read(const std::string& dir, const std::vector<record::InputFile>& stored,
          const std::string& sha256, const std::string& name, std::string* contents,
          std::string* err) {
  for (const record::InputFile& file : stored) {
    if (file.sha256 == sha256) {
      *contents = file.bytes;
      return true;
    }
  }
  std::string error;
  if (common::ReadWholeFile(dir, name, *contents, &error) != common::OpenStatus::kOk) {
    *err = Shown(error);
    return false;
  }
  return true;
}

// A name that stays inside the folder: no separator, no control byte, not
// "." or "..".
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string Shown(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) c = '?';
  }
  return shown;
}

bool ReadRunInputs(const std::string& dir, const record::Run& run,
                   const std::vector<record::InputFile>& stored, RunInputs* inputs,
                   std::string* err) {
  // The bytes the record keeps are the run's inputs wherever the record has
  // gone; runs recorded without them (format 1) read the folder's files.
  // Either way the digest is checked again: stored bytes are input too.
  RunInputs in;
  in.definition_name = common::ModelDefinitionName(run.model);
  if (!Read(dir, stored, run.definition_sha256, in.definition_name, &in.definition, err))
    return false;
  if (record::Sha256Hex(in.definition) != run.definition_sha256) {
    *err = Changed(in.definition_name, run.run_id);
    return false;
  }
  common::ModelDefinition def;
  std::string error;
  if (!common::ParseModelDefinition(in.definition_name, in.definition, def, &error)) {
    *err = Shown(error);
    return false;
  }
  if (!IsPlainFileName(def.parameter_file)) {
    *err = in.definition_name + ": THE PARAMETER FILE NAME " + Shown(def.parameter_file) +
           " IS NOT A FILE OF THE FOLDER";
    return false;
  }
  in.parameter_name = def.parameter_file;
  if (!Read(dir, stored, run.parameter_sha256, in.parameter_name, &in.parameter, err)) return false;
  if (record::Sha256Hex(in.parameter) != run.parameter_sha256) {
    *err = Changed(in.parameter_name, run.run_id);
    return false;
  }
  if (!Read(dir, stored, run.tntable_sha256, common::kNormalTableName, &in.tntable, err))
    return false;
  if (record::Sha256Hex(in.tntable) != run.tntable_sha256) {
    *err = Changed(common::kNormalTableName, run.run_id);
    return false;
  }
  *inputs = std::move(in);
  return true;
}

}  // namespace econ
