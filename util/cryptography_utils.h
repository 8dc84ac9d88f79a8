#pragma once
// The app's text cipher: Rijndael with a 256-bit key and a 256-bit block, CBC, the last
// block filled up with zero bytes, then Base64 and URL escaping. The key and the
// initialisation vector are the settings "AesKey" and "AesInitVector" (32 bytes each in
// UTF-8); nothing secret is built in.
//
// Every call reports failure instead of text when it cannot do its work: the settings are
// missing or of the wrong length, or the text to decrypt is not well formed (a bad escape,
// bad Base64, or a length that is not a whole number of blocks).
#include <optional>
#include <string>
#include <string_view>

struct CipherResult {
  std::optional<std::string> text;  // absent on failure
  std::string error;                // why, when failed; never holds key material

  explicit operator bool() const { return text.has_value(); }
  const std::string& operator*() const { return *text; }
  const std::string* operator->() const { return &*text; }
};

class CryptographyUtils {
 public:
  static constexpr int KeySize = 256;    // bits
  static constexpr int BlockSize = 256;  // bits

  CipherResult Encrypt(std::string_view encryptText) const;
  // The decrypted bytes are read as UTF-8 (a malformed sequence becomes U+FFFD) and every
  // NUL character is removed, which strips the zero fill and any NUL of the original.
  CipherResult Decrypt(std::string_view decryptText) const;
};
