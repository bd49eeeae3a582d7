#include "assess/model_params.h"

#include <cmath>
#include <cstdint>

#include "common/field_reader.h"
#include "common/file_open.h"
#include "common/format.h"
#include "common/model_def.h"
#include "record/sha256.h"

namespace assess {
namespace {

using Status = common::FieldReader::Status;

// Reads the whole-number fields wide so that a refusal can quote the value.
Status ReadCount(common::FieldReader& reader, std::int64_t& value, std::string& shown) {
  const Status status = reader.ReadWhole(value, INT32_MIN, INT32_MAX);
  shown = status == Status::kOverflow ? std::string(reader.last_field()) : std::to_string(value);
  return status;
}

}  // namespace

bool ParseModelParameters(std::string_view name, std::string_view contents, int nmet,
                          LoadedModel& model, std::string& error) {
  const std::string file(name);
  const std::string ends_early = file + ": ENDS EARLY";
  model.proportion = {};
  model.quantile = {};
  model.factor = {};
  model.nsuite = 0;
  model.nvar = 0;

  common::FieldReader reader(contents);
  std::int64_t nsuite = 0, nvar = 0;
  std::string shown;
  Status status = ReadCount(reader, nsuite, shown);
  if (status == Status::kPastEnd) {
    error = ends_early;
    return false;
  }
  if (status == Status::kNotANumber) {
    error = reader.NotANumberLine(file);
    return false;
  }
  if (status == Status::kOverflow || nsuite < 1 || nsuite > kMaxSuites) {
    error = file + ": NUMBER OF SUITES " + shown + " IS OUTSIDE 1 TO 19";
    return false;
  }
  status = ReadCount(reader, nvar, shown);
  if (status == Status::kPastEnd) {
    error = ends_early;
    return false;
  }
  if (status == Status::kNotANumber) {
    error = reader.NotANumberLine(file);
    return false;
  }
  if (status == Status::kOverflow || nvar != nmet + 1) {
    error = file + ": NVAR " + shown + " IS NOT NUMBER OF METALS + 1";
    return false;
  }

  // One real field; a value beyond the 4-byte range is refused by its text.
  auto read_real = [&](float& value) {
    const Status s = reader.ReadReal(value);
    if (s == Status::kPastEnd) {
      error = ends_early;
      return false;
    }
    if (s == Status::kNotANumber) {
      error = reader.NotANumberLine(file);
      return false;
    }
    if (s == Status::kOverflow) {
      error = file + ": VALUE " + std::string(reader.last_field()) + " IS TOO LARGE";
      return false;
    }
    return true;
  };

  const int suites = static_cast<int>(nsuite);
  const int vars = static_cast<int>(nvar);
  for (int s = 0; s < suites; ++s) {
    auto& q = model.quantile[static_cast<std::size_t>(s)];
    for (int l = 0; l < common::kGridPoints; ++l) {
      for (int v = 0; v < vars; ++v) {
        float value = 0.0f;
        if (!read_real(value)) return false;
        if (std::fabs(value) >= kLargestQuantileValue) {
          error = file + ": VALUE " + common::PlainRealTrimmed(value) + " IS TOO LARGE";
          return false;
        }
        // No tonnage table gtprep writes goes below 0 (its grade tables can:
        // one of grades far above 100 % may end with a negative point).
        if (v == 0 && value < 0.0f) {
          error = file + ": SUITE " + std::to_string(s + 1) + ", VARIABLE 1: NEGATIVE VALUE " +
                  common::PlainRealTrimmed(value);
          return false;
        }
        q[static_cast<std::size_t>(v)][static_cast<std::size_t>(l)] = value;
      }
    }
    auto& f = model.factor[static_cast<std::size_t>(s)];
    for (int r = 0; r < vars; ++r) {
      for (int c = 0; c < vars; ++c) {
        if (!read_real(f[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])) return false;
      }
    }
    float& proportion = model.proportion[static_cast<std::size_t>(s)];
    if (!read_real(proportion)) return false;
    // The same bound keeps the running sum of the proportions finite.
    if (std::fabs(proportion) >= kLargestQuantileValue) {
      error = file + ": VALUE " + common::PlainRealTrimmed(proportion) + " IS TOO LARGE";
      return false;
    }
    if (!(proportion >= 0.0f && proportion <= 1.0f)) {
      error = file + ": SUITE " + std::to_string(s + 1) + ": PROPORTION " +
              common::PlainRealTrimmed(proportion) + " IS OUTSIDE 0 TO 1";
      return false;
    }
  }
  model.nsuite = suites;
  model.nvar = vars;
  return true;
}

std::string ModelParametersText(const LoadedModel& model) {
  std::string line = common::PlainInt(model.nsuite);
  common::NextZone(line);
  std::string text = line + common::PlainInt(model.nvar) + "\r\n";
  const std::size_t nvar = static_cast<std::size_t>(model.nvar);
  auto value = [](float v) {
    return common::FormatPicture("###########.#####", {static_cast<double>(v)});
  };
  for (std::size_t s = 0; s < static_cast<std::size_t>(model.nsuite); ++s) {
    for (std::size_t l = 0; l < common::kGridPoints; ++l) {
      for (std::size_t v = 0; v < nvar; ++v) text += value(model.quantile[s][v][l]);
      text += "\r\n";
    }
    for (std::size_t r = 0; r < nvar; ++r) {
      for (std::size_t c = 0; c < nvar; ++c) text += value(model.factor[s][r][c]);
      text += "\r\n";
    }
    text += value(model.proportion[s]) + "\r\n";
  }
  return text;
}

bool LoadModel(const std::string& dir, int model_number, LoadedModel& model,
               std::vector<std::string>& lines) {
  lines.clear();
  const std::string def_name = common::ModelDefinitionName(model_number);
  std::string contents, error;
  if (common::ReadWholeFile(dir, def_name, contents, error) != common::OpenStatus::kOk) {
    lines.push_back(error);
    return false;
  }
  const std::string definition_sha256 = record::Sha256Hex(contents);
  common::ModelDefinition def;
  if (!common::ParseModelDefinition(def_name, contents, def, error)) {
    lines.push_back(error);
    return false;
  }
  error = common::CheckCommodityCodes(def_name, def, 1);
  if (!error.empty()) {
    lines.push_back(error);
    return false;
  }

  // The parameter file is opened by the name as read; a file that is not
  // there is the missing-data case, one that is there but cannot be read
  // says why ("MOD17.PAR: PERMISSION DENIED", "... NOT A REGULAR FILE").
  const common::OpenStatus opened = common::ReadWholeFile(dir, def.parameter_file, contents, error);
  if (opened == common::OpenStatus::kNotRegular || opened == common::OpenStatus::kUnreadable) {
    lines.push_back(error);
    return false;
  }
  if (opened != common::OpenStatus::kOk) {
    if (opened == common::OpenStatus::kAmbiguous) lines.push_back(error);
    lines.push_back("DATA FILE IS MISSING FOR MODEL " + common::PlainInt(model_number));
    return false;
  }
  if (!ParseModelParameters(def.parameter_file, contents, def.nmet, model, error)) {
    lines.push_back(error);
    return false;
  }
  model.title = def.title;
  model.parameter_file = def.parameter_file;
  model.definition_sha256 = definition_sha256;
  model.parameter_sha256 = record::Sha256Hex(contents);
  model.codes = {};
  for (int m = 0; m < def.nvar(); ++m)
    model.codes[static_cast<std::size_t>(m)] = def.codes[static_cast<std::size_t>(m)];
  return true;
}

}  // namespace assess
