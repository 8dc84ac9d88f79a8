/*
 * Turns a text into encrypted, URL-escaped Base64 and back. Encrypt fills the text up to whole
 * blocks, chains them through the cipher (CBC) and encodes the result; Decrypt undoes the same
 * steps in reverse order. Both load the key and the initial vector from the settings at each call,
 * so the two sides need the same settings. Failures found here come back as a result without text
 * and with the reason.
 */
#include "util/cryptography_utils.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/settings.h"
#include "platform/core/utf8.h"
#include "util/rijndael.h"
#include "util/text_codec.h"

namespace {

// The class constants count bits; buffers and setting lengths here count bytes.
constexpr size_t kBlock = CryptographyUtils::BlockSize / 8;
constexpr size_t kKey = CryptographyUtils::KeySize / 8;

CipherResult Fail(std::string why) { return CipherResult{std::nullopt, std::move(why)}; }

// Reads a setting that must be exactly `bytes` long. The message names the setting and the
// length found, never its value.
bool ReadSecret(const char* name, size_t bytes, std::string& out, std::string& error) {
  std::optional<std::string> v = al::Settings::Get(name);
  if (!v || v->empty()) {
    error = std::string("the setting \"") + name + "\" is missing";
    return false;
  }
  if (v->size() != bytes) {
    error = std::string("the setting \"") + name + "\" must be " + std::to_string(bytes) + " bytes long, not " +
            std::to_string(v->size());
    return false;
  }
  out = std::move(*v);
  return true;
}

// On false neither `cipher` nor `iv` has been set up, and `error` tells which setting stopped it.
// The key is checked before the vector.
bool MakeCipher(Rijndael& cipher, uint8_t iv[kBlock], std::string& error) {
  std::string key, vector;
  if (!ReadSecret("AesKey", kKey, key, error) || !ReadSecret("AesInitVector", kBlock, vector, error)) return false;
  cipher.init({reinterpret_cast<const uint8_t*>(key.data()), key.size()}, kBlock);
  std::memcpy(iv, vector.data(), kBlock);
  std::fill(key.begin(), key.end(), '\0');
  std::fill(vector.begin(), vector.end(), '\0');
  return true;
}

// Decodes UTF-8, replacing each malformed sequence (bad lead byte, missing continuation,
// overlong form, surrogate, beyond U+10FFFF) by U+FFFD, and drops every NUL.
std::string DecodeWithoutNul(const uint8_t* p, size_t n) {
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    uint8_t b = p[i];
    if (b < 0x80) {
      if (b != 0) out += static_cast<char>(b);
      ++i;
      continue;
    }
    int len = 0;
    uint32_t cp = 0, min = 0;
    // `min` is the smallest code point that needs `len` bytes. C0 80 decodes to 0, which is below
    // 0x80, and is therefore refused as overlong.
    if ((b & 0xE0) == 0xC0) len = 2, cp = b & 0x1F, min = 0x80;
    else if ((b & 0xF0) == 0xE0) len = 3, cp = b & 0x0F, min = 0x800;
    else if ((b & 0xF8) == 0xF0) len = 4, cp = b & 0x07, min = 0x10000;
    int got = 1;
    if (len > 0) {
      while (got < len && i + got < n && (p[i + got] & 0xC0) == 0x80) cp = (cp << 6) | (p[i + got++] & 0x3F);
    }
    if (len == 0 || got < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      al::utf8::Append(out, al::utf8::kReplacement);
      // Skips the lead byte and the continuation bytes that did follow it: E2 82 41 gives one
      // U+FFFD, and decoding resumes at 41, the letter A.
      i += len == 0 ? 1 : static_cast<size_t>(got);
      continue;
    }
    al::utf8::Append(out, cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace

CipherResult CryptographyUtils::Encrypt(std::string_view encryptText) const {
  // An empty text succeeds without reading the settings.
  if (encryptText.empty()) return CipherResult{std::string(), {}};
  Rijndael cipher;
  uint8_t chain[kBlock];
  std::string error;
  if (!MakeCipher(cipher, chain, error)) return Fail("cannot encrypt: " + error);

  // Rounds up to whole blocks: kBlock + 1 bytes take two blocks, while exactly kBlock bytes take
  // one and get no fill. The fill is zeros with no length stored, which is why Decrypt drops NULs;
  // a NUL within the text is lost the same way.
  std::vector<uint8_t> data((encryptText.size() + kBlock - 1) / kBlock * kBlock, 0);
  std::copy(encryptText.begin(), encryptText.end(), data.begin());
  for (size_t at = 0; at < data.size(); at += kBlock) {
    uint8_t* block = data.data() + at;
    // Each block is mixed with the encrypted block before it, the first with the initial vector,
    // so the blocks have to be handled in order.
    for (size_t i = 0; i < kBlock; ++i) block[i] ^= chain[i];
    cipher.encryptBlock(block);
    std::memcpy(chain, block, kBlock);
  }
  return CipherResult{TextCodec::UrlEscape(TextCodec::Base64Encode(data.data(), data.size())), {}};
}

CipherResult CryptographyUtils::Decrypt(std::string_view decryptText) const {
  if (decryptText.empty()) return CipherResult{std::string(), {}};
  std::string base64, error;
  if (!TextCodec::UrlUnescape(decryptText, base64, error)) return Fail("cannot decrypt: " + error);
  std::vector<uint8_t> data;
  if (!TextCodec::Base64Decode(base64, data, error)) return Fail("cannot decrypt: " + error);
  if (data.empty() || data.size() % kBlock != 0)
    return Fail("cannot decrypt: " + std::to_string(data.size()) + " bytes are not a whole number of " +
                std::to_string(kBlock) + "-byte blocks");

  Rijndael cipher;
  uint8_t chain[kBlock];
  if (!MakeCipher(cipher, chain, error)) return Fail("cannot decrypt: " + error);
  uint8_t saved[kBlock];
  for (size_t at = 0; at < data.size(); at += kBlock) {
    uint8_t* block = data.data() + at;
    // decryptBlock overwrites the block in place, but the next round needs its encrypted bytes for
    // chaining, so they are copied first.
    std::memcpy(saved, block, kBlock);
    cipher.decryptBlock(block);
    for (size_t i = 0; i < kBlock; ++i) block[i] ^= chain[i];
    std::memcpy(chain, saved, kBlock);
  }
  return CipherResult{DecodeWithoutNul(data.data(), data.size()), {}};
}
