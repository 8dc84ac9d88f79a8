#pragma once
// Base64 (the standard alphabet with '=' fill) and percent-encoding for URLs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TextCodec {

std::string Base64Encode(const uint8_t* data, size_t size);
// Strict: only the standard alphabet, a length that is a multiple of four and at most two
// '=' at the end. False with the reason otherwise.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& out, std::string& error);

// Percent-encodes every byte outside the unreserved set (A-Z a-z 0-9 - _ . ~) and the
// ASCII characters of `alsoKeep`, with upper-case hex digits: "+" becomes "%2B", "/" "%2F",
// "=" "%3D".
std::string UrlEscape(std::string_view text, std::string_view alsoKeep = {});
// Turns every "%XX" back into its byte; other characters stay as they are ('+' too). False
// with the reason for a '%' that is not followed by two hex digits.
bool UrlUnescape(std::string_view text, std::string& out, std::string& error);

}  // namespace TextCodec
