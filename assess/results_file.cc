#include "assess/results_file.h"

#include <cerrno>
#include <cstring>

namespace assess {

bool EncodeMbf(float value, std::uint8_t out[4]) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t sign = bits >> 31;
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0) {  // zero, -0 and denormals
    std::memset(out, 0, 4);
    return true;
  }
  if (exponent >= 254) return false;  // 2^127 and beyond, infinities, NaN
  out[0] = static_cast<std::uint8_t>(fraction & 0xFF);
  out[1] = static_cast<std::uint8_t>((fraction >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>((sign << 7) | (fraction >> 16));
  out[3] = static_cast<std::uint8_t>(exponent + 2);
  return true;
}

float DecodeMbf(const std::uint8_t in[4]) {
  const std::uint32_t exponent = in[3];
  if (exponent <= 2) return 0.0f;
  const std::uint32_t sign = in[2] >> 7;
  const std::uint32_t fraction = (static_cast<std::uint32_t>(in[2] & 0x7F) << 16) |
                                 (static_cast<std::uint32_t>(in[1]) << 8) | in[0];
  const std::uint32_t bits = (sign << 31) | ((exponent - 2) << 23) | fraction;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool PackRecord(const Amounts& amounts, RecordBytes& out) {
  for (int c = 0; c < common::kCommodities; ++c) {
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
  file_ = nullptr;
  return ok || Failed();
}

std::string NewTotalsBytes(std::string_view old, int iterations) {
  const std::size_t records = static_cast<std::size_t>(iterations + 1) * common::kRecordLength;
  std::string bytes(records, '\0');
  if (old.size() > records) bytes.append(old.substr(records));
  return bytes;
}

}  // namespace assess
