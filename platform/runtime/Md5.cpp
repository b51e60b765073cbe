// MD5 through the system crypto library's digest interface.
#include "platform/runtime/Md5.h"

#include "platform/runtime/Stream.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

namespace Runtime {

// Drives an OpenSSL digest context that is created on first use and then reused. Update and Final
// both pass through Start, which initialises the context only when no digest is in progress; Final
// ends that state, so the next call begins afresh. Both HexOf forms run one whole digest and give
// the result to ToHex.
struct Md5::State {
  EVP_MD_CTX* context = nullptr;  // owned; freed with the state
  bool started = false;           // DigestInit ran since the last Final

  ~State() { EVP_MD_CTX_free(context); }

  void Start() {
    if (started) return;
    if (context == nullptr) context = EVP_MD_CTX_new();
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1)
      throw std::runtime_error("MD5 digest unavailable");
    started = true;
  }
};

Md5::Md5() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it.
Md5::~Md5() = default;

void Md5::Update(std::span<const std::uint8_t> bytes) {
  state_->Start();
  if (!bytes.empty() && EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()) != 1)
    throw std::runtime_error("MD5 update failed");
}

void Md5::Update(std::string_view bytes) {
  Update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Md5::Digest Md5::Final() {
  // Without a prior Update this yields the digest of empty input.
  state_->Start();
  Digest digest{};
  unsigned int length = 0;
  // Cleared before the outcome is known, so a failed Final is also followed by a new start.
  state_->started = false;
  if (EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("MD5 final failed");
  return digest;
}

std::string Md5::ToHex(const Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (std::uint8_t byte : digest) {
    // High half first: 0xa5 gives index 10, then 5, hence "a5".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string Md5::HexOf(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes);
  return ToHex(md5.Final());
}

std::string Md5::HexOf(Stream& stream) {
  Md5 md5;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (int read; (read = stream.Read(buffer)) > 0;)
    md5.Update(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(read)));
  return ToHex(md5.Final());
}

}  // namespace Runtime
