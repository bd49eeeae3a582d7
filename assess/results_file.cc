/*
 * Keeps fixed-length records, numbered from 1, in a binary file and converts amounts to and from
 * four stored bytes each. A ResultsFile holds at most one open stream, and opening another file
 * closes it first. Most operations end in Failed, which stores the cause in error_ and returns
 * false; Read and Length report failure by their result alone.
 */
#include "assess/results_file.h"

#include <cerrno>
#include <cstring>

namespace assess {

bool PackRecord(const Amounts& amounts, RecordBytes& out) {
  for (int c = 0; c < common::kCommodities; ++c) {
    // Stops at the first amount that cannot be encoded, with out already partly filled.
    if (!EncodeMbf(amounts[c], &out[4 * c])) return false;
  }
  return true;
}

Amounts UnpackRecord(const RecordBytes& in) {
  Amounts amounts{};
  for (int c = 0; c < common::kCommodities; ++c) amounts[c] = DecodeMbf(&in[4 * c]);
  return amounts;
}

std::int16_t GetTally(const RecordBytes& header) {
  // Low byte first: 0x2C 0x01 is 300, and 0xFF 0xFF becomes -1 through the signed cast.
  const std::uint16_t raw = static_cast<std::uint16_t>(header[0] | (header[1] << 8));
  return static_cast<std::int16_t>(raw);
}

void PutTally(RecordBytes& header, std::int16_t tally) {
  const std::uint16_t raw = static_cast<std::uint16_t>(tally);
  header[0] = static_cast<std::uint8_t>(raw & 0xFF);
  header[1] = static_cast<std::uint8_t>(raw >> 8);
}

ResultsFile::~ResultsFile() { Close(); }

bool ResultsFile::Failed() {
  // Callers clear errno beforehand, so a zero here means that no cause was given and EIO stands
  // in.
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool ResultsFile::Open(const std::string& path) {
  Close();
  // "r+b" keeps an existing file as it is; only a missing file is created.
  errno = 0;
  file_ = std::fopen(path.c_str(), "r+b");
  if (file_ == nullptr && errno == ENOENT) file_ = std::fopen(path.c_str(), "w+b");
  return file_ != nullptr || Failed();
}

bool ResultsFile::OpenExisting(const std::string& path) {
  Close();
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr || Failed();
}

bool ResultsFile::Read(long r, RecordBytes& out) {
  if (file_ == nullptr || r < 1) return false;
  if (std::fseek(file_, (r - 1) * common::kRecordLength, SEEK_SET) != 0) return false;
  return std::fread(out.data(), 1, out.size(), file_) == out.size();
}

bool ResultsFile::Write(long r, const RecordBytes& in) {
  if (file_ == nullptr || r < 1) return false;
  errno = 0;
  // Seeking before each transfer also meets the C rule for switching between reading and writing
  // on one stream.
  if (std::fseek(file_, (r - 1) * common::kRecordLength, SEEK_SET) != 0) return Failed();
  return std::fwrite(in.data(), 1, in.size(), file_) == in.size() || Failed();
}

long ResultsFile::Length() {
  if (file_ == nullptr) return -1;
  if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
  return std::ftell(file_);
}

bool ResultsFile::Flush() {
  errno = 0;
  return (file_ != nullptr && std::fflush(file_) == 0) || Failed();
}

bool ResultsFile::Close() {
  if (file_ == nullptr) return true;
  errno = 0;
  const bool ok = std::fclose(file_) == 0;
  // Cleared even when fclose fails, because the stream may not be used again either way.
  file_ = nullptr;
  return ok || Failed();
}

std::string NewTotalsBytes(std::string_view old, int iterations) {
  // For 10 iterations the first 11 records become zero; if old holds 14, its last 3 are kept.
  const std::size_t records = static_cast<std::size_t>(iterations + 1) * common::kRecordLength;
  std::string bytes(records, '\0');
  if (old.size() > records) bytes.append(old.substr(records));
  return bytes;
}

}  // namespace assess
