/*
 * Reads the normal table once, to be copied into program states, and turns a body's return or
 * throw into an Outcome. EndProgram cleans up after its try block, so that a handled throw reaches
 * the cleanup as a plain return does.
 */
#include "assess/program_end.h"

#include <exception>

#include "assess/area.h"
#include "assess/record_keeping.h"
#include "common/failure.h"
#include "common/file_open.h"
#include "common/interrupt.h"
#include "record/sha256.h"

namespace assess {

bool LoadNormalTable(const std::string& dir, NormalTableFile* table, std::string* err) {
  if (common::ReadWholeFile(dir, common::kNormalTableName, table->bytes, err) !=
          common::OpenStatus::kOk ||
      !common::ParseNormalTable(common::kNormalTableName, table->bytes, table->normal, err)) {
    return false;
  }
  table->sha256 = record::Sha256Hex(table->bytes);
  return true;
}

void UseNormalTable(const NormalTableFile& table, Program& program) {
  program.normal = table.normal;
  program.tntable_sha256 = table.sha256;
  program.tntable_bytes = table.bytes;
}

Outcome EndProgram(Program& program, const std::string& dir, const std::function<int()>& body) {
  Outcome outcome;
  try {
    outcome.status = body();
  } catch (const common::ProgramEnd& end) {
    outcome = {end.status, end.what(), 0, {}};
  } catch (const common::Interrupted& interrupted) {
    outcome.signal = interrupted.signal;
  } catch (const std::exception& e) {  // a failure that no step guards
    outcome = {1, e.what(), 0, {}};
  }
  // The handlers above replace the whole outcome, notes included, so the notes can be filled in
  // only from here on.
  RemoveScratchFiles(program, dir);
  outcome.notes = EndOfProgramLines(program);
  return outcome;
}

}  // namespace assess
