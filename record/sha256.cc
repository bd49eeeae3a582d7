/*
 * Computes SHA-256 digests with Nettle, from memory or from a file, as hex text. Both ways feed a
 * context and end in Finish, so the same bytes give the same text.
 */
#include "record/sha256.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <cerrno>

namespace record {
namespace {

std::string Finish(sha256_ctx& ctx) {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA256_DIGEST_SIZE);
  for (std::uint8_t b : digest) {
    // High half first: the byte 0xe3 gives 'e', then '3'.
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0x0f]);
  }
  return hex;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return Finish(ctx);
}

bool Sha256OfFile(const std::string& path, std::string* hex) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  sha256_ctx ctx;
  sha256_init(&ctx);
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal arrived before any data was read, so nothing is lost by asking again.
      if (errno == EINTR) continue;
      ::close(fd);
      // A folder opens read-only without error and fails here, at its first read.
      return false;
    }
    if (n == 0) break;
    sha256_update(&ctx, static_cast<std::size_t>(n), buf);
  }
  ::close(fd);
  *hex = Finish(ctx);
  return true;
}

}  // namespace record
