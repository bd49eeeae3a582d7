#pragma once
// The model definition file ("<model number>.DEF"), read by both programs.
//
// Fields, read by the text-file field rules: data file name (text), parameter
// file name (text), title (text), NMET (whole number), then NMET + 1 commodity
// codes (whole numbers). NVAR = NMET + 1.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

struct ModelDefinition {
  std::string data_file;
  std::string parameter_file;
  std::string title;
  int nmet = 0;
  std::vector<int> codes;  ///< NMET + 1 commodity codes, column order
  int nvar() const { return nmet + 1; }
};

/// "7.DEF" for model 7, "-3.DEF" for model -3.
std::string ModelDefinitionName(int model_number);

/// Parses the contents of the definition file `name`. Checks NMET against 0..9
/// ("<name>: NUMBER OF METALS n IS OUTSIDE 0 TO 9"), an early end
/// ("<name>: ENDS EARLY") and numeric fields that are not numbers
/// ("<name>: LINE n, FIELD k IS NOT A NUMBER: "<text>""). Commodity codes are checked by the caller
/// (the programs check different codes). false with `*err` set on failure.
bool ParseModelDefinition(std::string_view name, std::string_view contents, ModelDefinition& def,
                          std::string* err);

/// false with "<name>: COMMODITY CODE c IS OUTSIDE 1 TO 46" in `err` for the
/// first code of `def.codes[first..]` outside 1..46; true when all are inside.
bool CheckCommodityCodes(std::string_view name, const ModelDefinition& def, int first,
                         std::string* err);

}  // namespace common
