/*
 * Reads and writes the model parameter file: a line with the two counts, then for each suite its
 * quantile rows, its square factor matrix and its proportion. The parser stops at the first bad
 * field with a message naming the file, and the writer puts out the same order, so the two must
 * change together. In memory the quantiles are held by variable and then grid point, whereas the
 * file has one row per grid point, so both directions swap these indexes. The tonnage check is
 * separate, and neither reading nor writing calls it.
 */
#include "common/model_param_file.h"

#include <cmath>
#include <cstdint>

#include "common/field_reader.h"
#include "common/format.h"

namespace common {
namespace {

using Status = FieldReader::Status;

// Reads the whole-number fields wide so that a refusal can quote the value.
Status ReadCount(FieldReader& reader, std::int64_t& value, std::string& shown) {
  const Status status = reader.ReadWhole(value, INT32_MIN, INT32_MAX);
  // An overflowing count is quoted as it stands in the file, since `value` cannot hold it.
  shown = status == Status::kOverflow ? std::string(reader.last_field()) : std::to_string(value);
  return status;
}

}  // namespace

// `nmet` comes from the definition file and must be small enough for nmet + 1 variables to fit the
// arrays, because the count in this file is only compared with it.
bool ParseModelParameters(std::string_view name, std::string_view contents, int nmet,
                          ModelParameters& params, std::string* err) {
  const std::string file(name);
  const std::string ends_early = file + ": ENDS EARLY";
  // Everything is cleared first and the two counts are set only at the end, so after a failure
  // both are 0 even if some suites were already stored.
  params.proportion = {};
  params.quantile = {};
  params.factor = {};
  params.nsuite = 0;
  params.nvar = 0;

  FieldReader reader(contents);
  // A field that is missing or not a number ends the reading with its line.
  auto readable = [&](Status status) {
    if (status == Status::kPastEnd) {
      *err = ends_early;
      return false;
    }
    if (status == Status::kNotANumber) {
      *err = reader.NotANumberLine(file);
      return false;
    }
    return true;
  };

  std::int64_t nsuite = 0, nvar = 0;
  std::string shown;
  Status status = ReadCount(reader, nsuite, shown);
  if (!readable(status)) return false;
  if (status == Status::kOverflow || nsuite < 1 || nsuite > kMaxSuites) {
    *err = file + ": NUMBER OF SUITES " + shown + " IS OUTSIDE 1 TO 19";
    return false;
  }
  status = ReadCount(reader, nvar, shown);
  if (!readable(status)) return false;
  // With NMET 2 only 3 is accepted. The overflow test comes first because `nvar` means nothing in
  // that case.
  if (status == Status::kOverflow || nvar != nmet + 1) {
    *err = file + ": NVAR " + shown + " IS NOT NUMBER OF METALS + 1";
    return false;
  }

  // One real field; a value beyond the 4-byte range is refused by its text.
  auto read_real = [&](float& value) {
    const Status s = reader.ReadReal(value);
    if (!readable(s)) return false;
    if (s == Status::kOverflow) {
      *err = file + ": VALUE " + std::string(reader.last_field()) + " IS TOO LARGE";
      return false;
    }
    return true;
  };

  const int suites = static_cast<int>(nsuite);
  const int vars = static_cast<int>(nvar);
  for (int s = 0; s < suites; ++s) {
    auto& q = params.quantile[static_cast<std::size_t>(s)];
    for (int l = 0; l < kGridPoints; ++l) {
      // Variables run fastest in the file: all values of one grid point are read before the next
      // point begins.
      for (int v = 0; v < vars; ++v) {
        float value = 0.0f;
        if (!read_real(value)) return false;
        if (std::fabs(value) >= kLargestQuantileValue) {
          *err = file + ": VALUE " + PlainRealTrimmed(value) + " IS TOO LARGE";
          return false;
        }
        // No tonnage table gtprep writes goes below 0 (its grade tables can:
        // one of grades far above 100 % may end with a negative point).
        if (v == 0 && value < 0.0f) {
          *err = file + ": SUITE " + std::to_string(s + 1) + ", VARIABLE 1: NEGATIVE VALUE " +
                 PlainRealTrimmed(value);
          return false;
        }
        q[static_cast<std::size_t>(v)][static_cast<std::size_t>(l)] = value;
      }
    }
    auto& f = params.factor[static_cast<std::size_t>(s)];
    // Row by row, the full matrix is read, including any zeros, so each suite takes nvar * nvar
    // numbers here.
    for (int r = 0; r < vars; ++r) {
      for (int c = 0; c < vars; ++c) {
        if (!read_real(f[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])) return false;
      }
    }
    float& proportion = params.proportion[static_cast<std::size_t>(s)];
    if (!read_real(proportion)) return false;
    // The same bound keeps the running sum of the proportions finite.
    if (std::fabs(proportion) >= kLargestQuantileValue) {
      *err = file + ": VALUE " + PlainRealTrimmed(proportion) + " IS TOO LARGE";
      return false;
    }
    // Proportions add up to 1 apart from rounding, so one a few 4-byte
    // steps above 1 is a sound file; the sampler takes it as it is.
    constexpr float kLargestProportion = 1.0f + 0x1p-20f;
    // The upper bound is eight 4-byte steps above 1, so 1.000002 is already refused. Written as a
    // negated "inside" test, it would also refuse a NaN, for which both comparisons are false.
    if (!(proportion >= 0.0f && proportion <= kLargestProportion)) {
      *err = file + ": SUITE " + std::to_string(s + 1) + ": PROPORTION " +
             PlainRealTrimmed(proportion) + " IS OUTSIDE 0 TO 1";
      return false;
    }
  }
  params.nsuite = suites;
  params.nvar = vars;
  return true;
}

// For 1 suite and 4 variables, " 1 " is padded to 14 characters and " 4 " follows, 17 in all.
std::string ParameterCountsLine(int nsuite, int nvar) {
  std::string line = PlainInt(nsuite);
  NextZone(line);
  line += PlainInt(nvar);
  return line;
}

std::string ParameterValuesLine(const float* values, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    // Each value gets the whole picture to itself and nothing is put between them, so the spacing
    // comes from the picture alone.
    line += FormatPicture(kParameterValuePicture, {static_cast<double>(values[i])});
  }
  return line;
}

// Gives 1 + nsuite * (kGridPoints + nvar + 1) lines. `nvar` must not exceed kMaxVariables, the
// size of the row buffer.
std::vector<std::string> ModelParameterLines(const ModelParameters& params) {
  const int nvar = params.nvar;
  std::vector<std::string> lines;
  lines.push_back(ParameterCountsLine(params.nsuite, nvar));
  for (std::size_t s = 0; s < static_cast<std::size_t>(params.nsuite); ++s) {
    for (std::size_t l = 0; l < kGridPoints; ++l) {
      float row[kMaxVariables];
      for (std::size_t v = 0; v < static_cast<std::size_t>(nvar); ++v) {
        // Quantiles of one grid point lie apart in memory and are gathered first; a factor row is
        // contiguous and can be passed directly.
        row[v] = params.quantile[s][v][l];
      }
      lines.push_back(ParameterValuesLine(row, nvar));
    }
    for (std::size_t r = 0; r < static_cast<std::size_t>(nvar); ++r) {
      lines.push_back(ParameterValuesLine(params.factor[s][r].data(), nvar));
    }
    lines.push_back(ParameterValuesLine(&params.proportion[s], 1));
  }
  return lines;
}

std::string ModelParameterText(const ModelParameters& params) {
  return JoinLines(ModelParameterLines(params));
}

// Only variable 0, the tonnage, is looked at, and the first one too large is reported by suite. A
// value equal to the limit is refused too. Callers who need every tonnage to fit must run this
// themselves before writing.
bool CheckTonnageFields(std::string_view name, const ModelParameters& params, std::string* err) {
  for (std::size_t s = 0; s < static_cast<std::size_t>(params.nsuite); ++s) {
    for (std::size_t l = 0; l < kGridPoints; ++l) {
      const float tonnage = params.quantile[s][0][l];
      if (static_cast<double>(tonnage) >= kTonnageFieldLimit) {
        *err = std::string(name) + ": TONNAGE " + PlainRealTrimmed(tonnage) + " OF SUITE " +
               std::to_string(s + 1) + " DOES NOT FIT ITS FIELD";
        return false;
      }
    }
  }
  return true;
}

}  // namespace common
