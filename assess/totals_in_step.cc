/*
 * Settles a totals file rename that was staged but not finished, working from digests rather than
 * file names. FinishOutstandingRename loads the record and asks FindTotalsSource where the staged
 * bytes can be had. PutTotalsInPlace then moves or writes them, and last the record is told. The
 * search itself writes nothing, so a mismatch leaves the folder as it was. The file must be in
 * place before the record is updated: a stop between the two leaves the staged digest in the
 * record, and the next call finds the file already matching it.
 */
#include "assess/totals_in_step.h"

#include <algorithm>
#include <vector>

#include "assess/area.h"
#include "assess/results_file.h"
#include "common/atomic_file.h"
#include "common/file_cause.h"
#include "common/file_open.h"
#include "common/number_text.h"
#include "common/system_cause.h"
#include "record/record_loader.h"
#include "record/record_writer.h"
#include "record/sha256.h"

namespace assess {
namespace {

// The temporary files of `target` in `dir`, by name.
std::vector<std::string> TemporariesOf(common::FileSystem& fs, const std::string& dir,
                                       const std::string& target) {
  std::vector<std::string> names;
  for (const std::string& name : fs.List(dir)) {
    if (common::IsTemporaryName(name, target)) names.push_back(name);
  }
  // Sorted so that the search order does not depend on how the file system lists the folder.
  std::sort(names.begin(), names.end());
  return names;
}

// The SHA-256 of the file at `path`; empty when it cannot be read.
std::string FileDigest(common::FileSystem& fs, const std::string& path) {
  std::string bytes, ignored;
  if (fs.ReadWhole(path, path, bytes, &ignored) != common::OpenStatus::kOk) return std::string();
  return record::Sha256Hex(bytes);
}

// The old totals file `old` after the addition of the record's last added
// run: records 2 to N + 1 the record's totals amounts, the tally raised by
// the run's deposits as option 4 raises it. Empty when the file is too short
// or an amount cannot be encoded.
std::string AdditionBytes(const std::string& old, const record::AreaRecord& held) {
  const int iterations = held.area.iterations;
  const std::size_t length = static_cast<std::size_t>(common::kRecordLength);
  // One header record plus one per iteration: 10 iterations need 11 x 184 = 2024 bytes. A longer
  // file passes, and its surplus records are kept.
  if (old.size() < (static_cast<std::size_t>(iterations) + 1) * length) return {};
  const record::Run* added = nullptr;
  // No break: the last run in list order that has an addition time wins, so a pending run after it
  // is passed over.
  for (const record::Run& run : held.runs)
    if (run.added_at) added = &run;
  if (added == nullptr) return {};
  // Amounts start at zero, so a commodity the record does not list is written as zero, not carried
  // over from the old file.
  std::vector<Amounts> records(static_cast<std::size_t>(iterations), Amounts{});
  for (const record::CommodityAmounts& c : held.totals) {
    if (c.code < 1 || c.code > common::kCommodities) return {};
    for (std::size_t k = 0; k < records.size() && k < c.amounts.size(); ++k)
      records[k][static_cast<std::size_t>(c.code) - 1] = c.amounts[k];
  }
  // Starting from the old bytes keeps the header bytes outside the tally, which the digest also
  // covers.
  std::string bytes = old;
  for (std::size_t k = 0; k < records.size(); ++k) {
    RecordBytes packed{};
    if (!PackRecord(records[k], packed)) return {};
    std::copy(packed.begin(), packed.end(), bytes.begin() + static_cast<long>((k + 1) * length));
  }
  RecordBytes header{};
  std::copy_n(bytes.begin(), header.size(), header.begin());
  const std::int32_t sum = static_cast<std::int32_t>(GetTally(header)) +
                           static_cast<std::int32_t>(common::RoundHalfEven(added->total_deposits));
  // Wraps to 16 bits: 32767 + 1 = 32768 is stored as -32768.
  PutTally(header, static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFF)));
  std::copy(header.begin(), header.end(), bytes.begin());
  return bytes;
}

}  // namespace

TotalsSource FindTotalsSource(common::FileSystem& fs, const std::string& dir,
                              const AreaFiles& files, const record::AreaRecord& held) {
  TotalsSource source;
  const std::string name = files.totals();
  const std::string path = PathIn(dir, name);
  const record::ResumeState& state = held.state;
  const std::string current = FileDigest(fs, path);
  const std::string& staged = state.staged_totals_sha256;
  // The empty check matters because an unreadable file and an absent staged digest are both empty
  // strings and would otherwise match.
  if (!current.empty() && (current == state.totals_sha256 || current == staged)) {
    source.kind = TotalsSource::Kind::kInPlace;
  }
  // Past this point a rename is outstanding, so even a file with the last digest is not the final
  // answer.
  if (staged.empty() || current == staged) return source;
  for (const std::string& temp : TemporariesOf(fs, dir, name)) {
    if (FileDigest(fs, PathIn(dir, temp)) == staged) {
      source.kind = TotalsSource::Kind::kTemporary;
      source.temporary = temp;
      return source;
    }
  }
  // The staged file is gone: its bytes from the record, when they are what
  // it held. A file on disk that matches neither digest is not built on.
  if (!current.empty() && current != state.totals_sha256) return source;
  std::string old, error;
  if (!current.empty() && fs.ReadWhole(path, name, old, &error) != common::OpenStatus::kOk) {
    return source;
  }
  const int iterations = held.area.iterations;
  if (iterations < 1 || iterations > kMaxIterations) return source;
  // The record does not say which kind of write was staged, so both are built and the digest
  // decides. With no file on disk `old` is empty, and only the new area's bytes can match.
  for (std::string bytes : {NewTotalsBytes(old, iterations), AdditionBytes(old, held)}) {
    if (!bytes.empty() && record::Sha256Hex(bytes) == staged) {
      source.kind = TotalsSource::Kind::kRebuilt;
      source.bytes = std::move(bytes);
      return source;
    }
  }
  // Overrides kInPlace too: the file may still have the last digest, but the staged bytes it
  // should give way to cannot be had.
  source.kind = TotalsSource::Kind::kMismatch;
  return source;
}

bool PutTotalsInPlace(common::FileSystem& fs, const std::string& dir, const AreaFiles& files,
                      const TotalsSource& source, std::string* line) {
  const std::string name = files.totals();
  const std::string path = PathIn(dir, name);
  std::string cause;
  if (source.kind == TotalsSource::Kind::kTemporary) {
    // The rename comes before the folder sync, so a failed sync returns false with the new file
    // already under its final name. A repeat call then finds it by its staged digest.
    if (!fs.Rename(PathIn(dir, source.temporary), path, &cause) || !fs.SyncFolder(dir, &cause)) {
      *line = name + ": " + cause;
      return false;
    }
  } else if (source.kind == TotalsSource::Kind::kRebuilt) {
    if (!fs.WriteWhole(path, source.bytes, &cause)) {
      *line = name + ": " + cause;
      return false;
    }
  }
  // A mismatch also ends here as true with nothing written, so callers must test for it first.
  return true;
}

}  // namespace assess

namespace assess {

bool FinishOutstandingRename(common::FileSystem& fs, const std::string& dir,
                             const std::string& short_name, std::string* line) {
  const AreaFiles files(short_name);
  std::string path;
  if (common::FindFile(dir, files.record(), path) != common::OpenStatus::kOk) return true;
  record::AreaRecord held;
  std::string err;
  if (record::LoadRecord(path, &held, &err) != record::LoadStatus::kLoaded ||
      held.area.short_name != short_name || held.state.staged_totals_sha256.empty()) {
    return true;
  }
  const TotalsSource source = FindTotalsSource(fs, dir, files, held);
  if (source.kind == TotalsSource::Kind::kMismatch) return true;
  if (!PutTotalsInPlace(fs, dir, files, source, line)) return false;
  record::RecordWriter writer;
  if (writer.Open(path, files.record(), &err) != record::WriterOpen::kOpen ||
      !writer.RecordTotalsRenamed(&err)) {
    *line = err;
    return false;
  }
  return true;
}

}  // namespace assess
