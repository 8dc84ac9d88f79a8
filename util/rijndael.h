#pragma once
// The Rijndael block cipher with any of its block and key lengths (128, 160, 192, 224 or
// 256 bits each). With a 128-bit block it is AES; the app's text cipher uses the wide
// 256-bit block, which no system library offers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class Rijndael {
 public:
  static constexpr int kMaxWords = 8;  // 256 bits

  // False when a length is not 16, 20, 24, 28 or 32 bytes; the cipher is then unusable.
  bool init(std::span<const uint8_t> key, size_t blockBytes);

  size_t blockBytes() const { return static_cast<size_t>(nb_) * 4; }
  int rounds() const { return nr_; }

  // One block in place; `block` holds blockBytes() bytes.
  void encryptBlock(uint8_t* block) const;
  void decryptBlock(uint8_t* block) const;

  // Word i of the expanded key (big-endian as the cipher's description writes it).
  uint32_t roundKeyWord(int i) const;

 private:
  int nb_ = 0;  // block length in 32-bit words
  int nk_ = 0;  // key length in 32-bit words
  int nr_ = 0;  // rounds
  int shift_[4] = {0, 0, 0, 0};
  // Round keys as bytes, column by column: (rounds + 1) x block length.
  std::array<uint8_t, 4 * kMaxWords * (kMaxWords + 6 + 1)> roundKeys_{};
};
