#pragma once
// SHA-256 digests as 64 lower-case hex digits, for the record's fingerprints
// of the files a run read and the files kestonb wrote.

#include <string>
#include <string_view>

namespace record {

/// The digest of `bytes`.
std::string Sha256Hex(std::string_view bytes);

/// The digest of the file at `path`, read in pieces. false when the file
/// cannot be opened or read (`hex` is then unchanged).
bool Sha256OfFile(const std::string& path, std::string* hex);

}  // namespace record
