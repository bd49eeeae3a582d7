#include "assess/totals_in_step.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
std::vector<std::string> TemporariesOf(const std::string& dir, const std::string& target) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    if (common::IsTemporaryName(entry->d_name, target)) names.emplace_back(entry->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileDigest(const std::string& path) {
  std::string hex;
  return record::Sha256OfFile(path, &hex) ? hex : std::string();
}

bool SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The old totals file `old` after the addition of the record's last added
// run: records 2 to N + 1 the record's totals amounts, the tally raised by
// the run's deposits as option 4 raises it. Empty when the file is too short
// or an amount cannot be encoded.
std::string AdditionBytes(const std::string& old, const record::AreaRecord& held) {
  const int iterations = held.area.iterations;
  const std::size_t length = static_cast<std::size_t>(common::kRecordLength);
  if (old.size() < (static_cast<std::size_t>(iterations) + 1) * length) return {};
  const record::Run* added = nullptr;
  for (const record::Run& run : held.runs)
    if (run.added_at) added = &run;
  if (added == nullptr) return {};
  std::vector<Amounts> records(static_cast<std::size_t>(iterations), Amounts{});
  for (const record::CommodityAmounts& c : held.totals) {
    if (c.code < 1 || c.code > common::kCommodities) return {};
    for (std::size_t k = 0; k < records.size() && k < c.amounts.size(); ++k)
      records[k][static_cast<std::size_t>(c.code) - 1] = c.amounts[k];
  }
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
  PutTally(header, static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFF)));
  std::copy(header.begin(), header.end(), bytes.begin());
  return bytes;
}

}  // namespace

TotalsSource FindTotalsSource(const std::string& dir, const AreaFiles& files,
                              const record::AreaRecord& held) {
  TotalsSource source;
  const std::string name = files.totals();
  const std::string path = PathIn(dir, name);
  const record::ResumeState& state = held.state;
  const std::string current = FileDigest(path);
  const std::string& staged = state.staged_totals_sha256;
  if (!current.empty() && (current == state.totals_sha256 || current == staged)) {
    source.kind = TotalsSource::Kind::kInPlace;
  }
  if (staged.empty() || current == staged) return source;
  for (const std::string& temp : TemporariesOf(dir, name)) {
    if (FileDigest(PathIn(dir, temp)) == staged) {
      source.kind = TotalsSource::Kind::kTemporary;
      source.temporary = temp;
      return source;
    }
  }
  // The staged file is gone: its bytes from the record, when they are what
  // it held. A file on disk that matches neither digest is not built on.
  if (!current.empty() && current != state.totals_sha256) return source;
  std::string old, error;
  if (!current.empty() && common::ReadFileAt(path, name, old, &error) != common::OpenStatus::kOk) {
    return source;
  }
  const int iterations = held.area.iterations;
  if (iterations < 1 || iterations > kMaxIterations) return source;
  for (std::string bytes : {NewTotalsBytes(old, iterations), AdditionBytes(old, held)}) {
    if (!bytes.empty() && record::Sha256Hex(bytes) == staged) {
      source.kind = TotalsSource::Kind::kRebuilt;
      source.bytes = std::move(bytes);
      return source;
    }
  }
  source.kind = TotalsSource::Kind::kMismatch;
  return source;
}

bool PutTotalsInPlace(const std::string& dir, const AreaFiles& files, const TotalsSource& source,
                      std::string* line) {
  const std::string name = files.totals();
  const std::string path = PathIn(dir, name);
  if (source.kind == TotalsSource::Kind::kTemporary) {
    if (std::rename(PathIn(dir, source.temporary).c_str(), path.c_str()) != 0 || !SyncFolder(dir)) {
      *line = name + ": " + common::WriteCause(errno);
      return false;
    }
  } else if (source.kind == TotalsSource::Kind::kRebuilt) {
    std::string cause;
    if (!common::WriteWhole(path, source.bytes, &cause)) {
      *line = name + ": " + cause;
      return false;
    }
  }
  return true;
}

}  // namespace assess

namespace assess {

bool FinishOutstandingRename(const std::string& dir, const std::string& short_name,
                             std::string* line) {
  const AreaFiles files(short_name);
  std::string path;
  if (common::FindFile(dir, files.record(), path) != common::OpenStatus::kOk) return true;
  record::AreaRecord held;
  std::string err;
  if (record::LoadRecord(path, &held, &err) != record::LoadStatus::kLoaded ||
      held.area.short_name != short_name || held.state.staged_totals_sha256.empty()) {
    return true;
  }
  const TotalsSource source = FindTotalsSource(dir, files, held);
  if (source.kind == TotalsSource::Kind::kMismatch) return true;
  if (!PutTotalsInPlace(dir, files, source, line)) return false;
  record::RecordWriter writer;
  if (writer.Open(path, files.record(), &err) != record::WriterOpen::kOpen ||
      !writer.RecordTotalsRenamed(&err)) {
    *line = err;
    return false;
  }
  return true;
}

}  // namespace assess
