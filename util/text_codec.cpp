/*
 * Converts bytes to and from Base64 and percent-escaped text. The encoders always produce a
 * result; the decoders clear `out` first and stop at the first error, so after a failure `out` may
 * hold the part decoded before it. Positions in the messages count from zero.
 */
#include "util/text_codec.h"

namespace TextCodec {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// '=' also gives -1, which is how Base64Decode rejects fill in the middle of the text.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}
}  // namespace

std::string Base64Encode(const uint8_t* data, size_t size) {
  std::string out;
  // Rounds up to whole groups of three bytes: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte fills two characters, its last four bits padded with zeros: 0x4D gives 19 and 16, so
  // "TQ==".
  if (size - i == 1) {
    uint32_t v = uint32_t{data[i]} << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (size - i == 2) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (text.size() % 4 != 0) {
    error = "Base64 text of " + std::to_string(text.size()) + " characters is not a multiple of 4";
    return false;
  }
  // Counts at most two; a third '=' stays in the text and fails in Sextet.
  size_t fill = 0;
  while (fill < 2 && fill < text.size() && text[text.size() - 1 - fill] == '=') ++fill;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i + fill < text.size(); ++i) {
    int v = Sextet(text[i]);
    if (v < 0) {
      error = "character " + std::to_string(i) + " is not Base64";
      return false;
    }
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // For "TQ==" the values 19 and 16 make 12 bits, 1232; shifting right by 4 gives 77, or 0x4D,
    // and the four bits left over are dropped.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  return true;
}

std::string UrlEscape(std::string_view text, std::string_view alsoKeep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (char ch : text) {
    // Unsigned, so that c >> 4 stays within 0 to 15 as an index for bytes above 0x7F.
    auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up are escaped even when `alsoKeep` contains them.
    if (Unreserved(c) || (c < 0x80 && alsoKeep.find(ch) != std::string_view::npos)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool UrlUnescape(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' too near the end gets -1 here instead of a read past the text.
    int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      error = "bad URL escape at character " + std::to_string(i);
      return false;
    }
    out += static_cast<char>(hi * 16 + lo);
    // Skips both digits, so decoded output is not scanned again: "%252B" becomes "%2B", not "+".
    i += 2;
  }
  return true;
}

}  // namespace TextCodec
