// The text cipher's Decrypt on any text: a result or an error, never a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/settings.h"
#include "util/cryptography_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool configured = [] {
    al::Settings::Set("AesKey", "0123456789abcdef0123456789ABCDEF");
    al::Settings::Set("AesInitVector", "fedcba9876543210FEDCBA9876543210");
    return true;
  }();
  (void)configured;
  CryptographyUtils cipher;
  CipherResult r = cipher.Decrypt(std::string_view(reinterpret_cast<const char*>(data), size));
  if (r) {
    // What decrypts re-encrypts: the round trip must not fault either.
    (void)cipher.Encrypt(*r);
  }
  return 0;
}
