#pragma once
// The names of an area's files (record/area_files.h), as kestonb names them.

#include "record/area_files.h"

namespace assess {

using record::AreaFiles;

}  // namespace assess
