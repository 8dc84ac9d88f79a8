/*
 * Encrypts and decrypts single blocks in place with Rijndael, for keys and blocks of 16 to 32
 * bytes in steps of four. The substitution tables are computed at compile time. init must succeed
 * first: it sets the sizes, the row shifts and the expanded round keys, which both block methods
 * then only read. Encryption walks the round keys forwards and decryption walks them backwards,
 * undoing each step in reverse order.
 */
#include "util/rijndael.h"

#include <cstring>

namespace {

// Doubles in GF(2^8): a bit shifted out at the top is folded back by 0x1b, so 0x57 gives 0xae and
// 0xae gives 0x47.
constexpr uint8_t XTime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00)); }

struct Tables {
  uint8_t sbox[256];
  uint8_t inv[256];
};

// The substitution box: the multiplicative inverse in GF(2^8) followed by the affine map.
// Walks the field with the generator 3 and its inverse together, so every inverse is found
// in one pass.
constexpr Tables MakeTables() {
  Tables t{};
  uint8_t p = 1, q = 1;
  // The powers of 3 reach all 255 non-zero values before returning to 1. Zero has no inverse and
  // is set after the loop.
  do {
    p = static_cast<uint8_t>(p ^ XTime(p));  // p * 3
    q = static_cast<uint8_t>(q ^ (q << 1));  // q / 3
    q = static_cast<uint8_t>(q ^ (q << 2));
    q = static_cast<uint8_t>(q ^ (q << 4));
    if (q & 0x80) q ^= 0x09;
    auto rotl = [](uint8_t x, int s) { return static_cast<uint8_t>((x << s) | (x >> (8 - s))); };
    uint8_t s = static_cast<uint8_t>(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
    t.sbox[p] = s;
  } while (p != 1);
  t.sbox[0] = 0x63;
  // Works because the box is a permutation, so every slot of inv is filled once.
  for (int i = 0; i < 256; ++i) t.inv[t.sbox[i]] = static_cast<uint8_t>(i);
  return t;
}

constexpr Tables kTables = MakeTables();
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x01] == 0x7c && kTables.sbox[0x53] == 0xed);

// Multiplies in GF(2^8) by adding the doublings of a that b's set bits select: for b = 9 that is a
// ^ 8a.
constexpr uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

// Gives 4 to 8 words; on failure words is left untouched.
bool WordsOf(size_t bytes, int& words) {
  if (bytes < 16 || bytes > 32 || bytes % 4 != 0) return false;
  words = static_cast<int>(bytes / 4);
  return true;
}

}  // namespace

bool Rijndael::init(std::span<const uint8_t> key, size_t blockBytes) {
  // Cleared first, so a rejected key or block size does not leave the previous sizes in force.
  nb_ = nk_ = nr_ = 0;
  int nb = 0, nk = 0;
  if (!WordsOf(blockBytes, nb) || !WordsOf(key.size(), nk)) return false;
  nb_ = nb;
  nk_ = nk;
  // The larger of the two sets the rounds: 16-byte key and block give 10, and 32 bytes in either
  // gives 14.
  nr_ = (nb > nk ? nb : nk) + 6;
  // Row r of the state turns left by shift_[r] columns; the wide blocks turn rows 2 and 3
  // further so that every column still spreads over the whole block.
  shift_[1] = 1;
  // Rows 1 to 3 turn by 1, 2, 3 for up to six columns, by 1, 2, 4 for seven and by 1, 3, 4 for
  // eight.
  shift_[2] = nb < 8 ? 2 : 3;
  shift_[3] = nb < 7 ? 3 : 4;

  // One block-sized key per round plus one before the first: 8 columns and 14 rounds need 120
  // words, or 480 bytes.
  const int total = nb_ * (nr_ + 1);
  uint8_t* w = roundKeys_.data();
  std::memcpy(w, key.data(), key.size());
  uint8_t rcon = 1;
  for (int i = nk_; i < total; ++i) {
    uint8_t t[4];
    std::memcpy(t, w + 4 * (i - 1), 4);
    if (i % nk_ == 0) {
      // Kept because t[0] is overwritten before the rotation needs it for t[3].
      uint8_t first = t[0];
      t[0] = static_cast<uint8_t>(kTables.sbox[t[1]] ^ rcon);
      t[1] = kTables.sbox[t[2]];
      t[2] = kTables.sbox[t[3]];
      t[3] = kTables.sbox[first];
      rcon = XTime(rcon);
    } else if (nk_ > 6 && i % nk_ == 4) {
      // Keys above 24 bytes get this extra substitution four words into each key length.
      for (uint8_t& b : t) b = kTables.sbox[b];
    }
    for (int j = 0; j < 4; ++j) w[4 * i + j] = static_cast<uint8_t>(w[4 * (i - nk_) + j] ^ t[j]);
  }
  return true;
}

// Packs the bytes with the first one highest: 01 02 03 04 gives 0x01020304. The index must lie
// inside the expanded key.
uint32_t Rijndael::roundKeyWord(int i) const {
  const uint8_t* p = roundKeys_.data() + 4 * i;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Rijndael::encryptBlock(uint8_t* s) const {
  const int n = 4 * nb_;
  // A separate buffer is needed, since the row shift reads columns that writing in place would
  // already have changed.
  uint8_t tmp[4 * kMaxWords];
  const uint8_t* rk = roundKeys_.data();
  for (int i = 0; i < n; ++i) s[i] ^= rk[i];
  for (int round = 1; round <= nr_; ++round) {
    // SubBytes and ShiftRows together: byte (row r, column c) comes from column c + shift.
    for (int c = 0; c < nb_; ++c)
      for (int r = 0; r < 4; ++r) tmp[4 * c + r] = kTables.sbox[s[4 * ((c + shift_[r]) % nb_) + r]];
    // The last round leaves out column mixing, and decryptBlock skips it for the same round.
    if (round != nr_) {
      for (int c = 0; c < nb_; ++c) {
        uint8_t* col = tmp + 4 * c;
        uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        uint8_t all = static_cast<uint8_t>(a0 ^ a1 ^ a2 ^ a3);
        // Equals 2*a0 ^ 3*a1 ^ a2 ^ a3: all cancels a0 and leaves the other three, and the
        // doubling adds 2*a0 ^ 2*a1.
        col[0] = static_cast<uint8_t>(a0 ^ all ^ XTime(static_cast<uint8_t>(a0 ^ a1)));
        col[1] = static_cast<uint8_t>(a1 ^ all ^ XTime(static_cast<uint8_t>(a1 ^ a2)));
        col[2] = static_cast<uint8_t>(a2 ^ all ^ XTime(static_cast<uint8_t>(a2 ^ a3)));
        col[3] = static_cast<uint8_t>(a3 ^ all ^ XTime(static_cast<uint8_t>(a3 ^ a0)));
      }
    }
    const uint8_t* k = rk + round * n;
    for (int i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(tmp[i] ^ k[i]);
  }
}

void Rijndael::decryptBlock(uint8_t* s) const {
  const int n = 4 * nb_;
  uint8_t tmp[4 * kMaxWords];
  const uint8_t* rk = roundKeys_.data();
  for (int round = nr_; round >= 1; --round) {
    const uint8_t* k = rk + round * n;
    // The round key comes off before the columns are unmixed, because encryption added it last.
    for (int i = 0; i < n; ++i) s[i] ^= k[i];
    if (round != nr_) {
      for (int c = 0; c < nb_; ++c) {
        uint8_t* col = s + 4 * c;
        uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // The factors 14, 11, 13 and 9 form the inverse of the 2, 3, 1, 1 mixing in encryptBlock.
        col[0] = static_cast<uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
        col[1] = static_cast<uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
        col[2] = static_cast<uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
        col[3] = static_cast<uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
      }
    }
    // Writes to column c + shift where encryption read from it, which turns the rows back.
    for (int c = 0; c < nb_; ++c)
      for (int r = 0; r < 4; ++r) tmp[4 * ((c + shift_[r]) % nb_) + r] = kTables.inv[s[4 * c + r]];
    std::memcpy(s, tmp, static_cast<size_t>(n));
  }
  // Round key 0 went on before the first round, so it comes off last.
  for (int i = 0; i < n; ++i) s[i] ^= rk[i];
}
