#include "assess/model_params.h"

#include "common/file_open.h"
#include "common/format.h"
#include "common/model_def.h"
#include "record/record_invariants.h"
#include "record/sha256.h"

namespace assess {

bool LoadModel(const std::string& dir, int model_number, LoadedModel& model,
               std::vector<std::string>& lines) {
  lines.clear();
  const std::string def_name = common::ModelDefinitionName(model_number);
  std::string contents, error;
  if (common::ReadWholeFile(dir, def_name, contents, &error) != common::OpenStatus::kOk) {
    lines.push_back(error);
    return false;
  }
  const std::string definition_sha256 = record::Sha256Hex(contents);
  std::string definition_bytes = contents;
  common::ModelDefinition def;
  if (!common::ParseModelDefinition(def_name, contents, def, &error)) {
    lines.push_back(error);
    return false;
  }
  if (!common::CheckCommodityCodes(def_name, def, 1, &error)) {
    lines.push_back(error);
    return false;
  }
  // The record keeps the title and the parameter file's name as texts of one
  // line of at most 255 bytes, as it keeps a typed answer: other texts would
  // leave an area that cannot be resumed.
  if (!record::IsRecordText(def.title) || !record::IsRecordText(def.parameter_file)) {
    lines.push_back(def_name + ": " +
                    (record::IsRecordText(def.title) ? "PARAMETER FILE NAME" : "TITLE") +
                    " LONGER THAN 255 BYTES OR NOT ON ONE LINE");
    return false;
  }

  // The parameter file is opened by the name as read; a file that is not
  // there is the missing-data case, one that is there but cannot be read
  // says why ("MOD17.PAR: PERMISSION DENIED", "... NOT A REGULAR FILE").
  const common::OpenStatus opened =
      common::ReadWholeFile(dir, def.parameter_file, contents, &error);
  if (opened == common::OpenStatus::kNotRegular || opened == common::OpenStatus::kUnreadable) {
    lines.push_back(error);
    return false;
  }
  if (opened != common::OpenStatus::kOk) {
    if (opened == common::OpenStatus::kAmbiguous) lines.push_back(error);
    lines.push_back("DATA FILE IS MISSING FOR MODEL " + common::PlainInt(model_number));
    return false;
  }
  if (!ParseModelParameters(def.parameter_file, contents, def.nmet, model, &error)) {
    lines.push_back(error);
    return false;
  }
  model.title = def.title;
  model.parameter_file = def.parameter_file;
  model.definition_sha256 = definition_sha256;
  model.parameter_sha256 = record::Sha256Hex(contents);
  model.definition_bytes = std::move(definition_bytes);
  model.parameter_bytes = std::move(contents);
  model.codes = {};
  for (int m = 0; m < def.nvar(); ++m)
    model.codes[static_cast<std::size_t>(m)] = def.codes[static_cast<std::size_t>(m)];
  return true;
}

}  // namespace assess
