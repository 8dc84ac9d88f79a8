// The wide-block Rijndael cipher against published known-answer values and against a
// second, deliberately plain implementation written here from the cipher's definition; the
// text cipher on top of it; and every kind of malformed text it must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/settings.h"
#include "util/cryptography_utils.h"
#include "util/rijndael.h"
#include "util/text_codec.h"

namespace {

// Takes two digits at a time; a single digit left at the end is dropped.
std::vector<uint8_t> Hex(const std::string& s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
  return out;
}

// Writes lower-case digits, which the expected strings must use too because the results are
// compared as text.
std::string ToHex(const std::vector<uint8_t>& v) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t b : v) s += {d[b >> 4], d[b & 15]};
  return s;
}

// ----- the reference: state as a 4 x Nb matrix, field arithmetic bit by bit ----------------

uint8_t GfMul(uint8_t a, uint8_t b) {
  // Shift-and-add multiplication without carries: a is doubled at each step and added to p by XOR
  // where b has a bit set.
  uint8_t p = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & 1) p ^= a;
    // The top bit must be read before the shift loses it. When it was set, the product is reduced
    // with 0x1b: for 0x80 times 2, a becomes 0x00, then 0x1b, and the next step adds that to p.
    bool hi = a & 0x80;
    a = static_cast<uint8_t>(a << 1);
    if (hi) a ^= 0x1b;
    b >>= 1;
  }
  return p;
}

uint8_t RefSBox(uint8_t x) {
  // The inverse is found by trying all 255 candidates. For a nonzero x exactly one gives the
  // product 1, so the loop needs no early exit.
  uint8_t inv = 0;  // 0 has no inverse and maps to 0
  for (int c = 1; c < 256 && x; ++c)
    if (GfMul(x, static_cast<uint8_t>(c)) == 1) inv = static_cast<uint8_t>(c);
  uint8_t out = 0;
  for (int i = 0; i < 8; ++i) {
    // Output bit i is the XOR of five bits of the inverse and bit i of 0x63. For x = 0 this leaves
    // 0x63; for x = 1 the inverse is 1, the five bits give 0x1f, and 0x1f ^ 0x63 = 0x7c.
    int bit = ((inv >> i) ^ (inv >> ((i + 4) % 8)) ^ (inv >> ((i + 5) % 8)) ^ (inv >> ((i + 6) % 8)) ^
               (inv >> ((i + 7) % 8)) ^ (0x63 >> i)) & 1;
    out = static_cast<uint8_t>(out | (bit << i));
  }
  return out;
}

// A slow model of the cipher that shares no code with Rijndael, so the same mistake is unlikely in
// both. The constructor builds the tables and the whole key schedule, and run() then works on a
// copy of one block. Lengths are counted in 32-bit words, and block and key must each have 4 to 8
// of them.
struct Reference {
  int nb, nk, nr;
  uint8_t sbox[256], inv[256];
  std::vector<uint32_t> w;

  Reference(const std::vector<uint8_t>& key, int blockBytes) {
    nb = blockBytes / 4;
    nk = static_cast<int>(key.size()) / 4;
    // The longer of block and key sets the number of rounds: 4 and 4 words give 10, while a block
    // of 8 words gives 14 even with a key of 4.
    nr = std::max(nb, nk) + 6;
    for (int i = 0; i < 256; ++i) sbox[i] = RefSBox(static_cast<uint8_t>(i));
    // Inverting the finished table saves a second formula. It fills all 256 entries because no two
    // inputs share an output.
    for (int i = 0; i < 256; ++i) inv[sbox[i]] = static_cast<uint8_t>(i);
    auto subWord = [&](uint32_t x) {
      return (uint32_t{sbox[x >> 24]} << 24) | (uint32_t{sbox[(x >> 16) & 255]} << 16) |
             (uint32_t{sbox[(x >> 8) & 255]} << 8) | sbox[x & 255];
    };
    // One round key of nb words for each round and one more before the first: 4 * 11 = 44 words at
    // the smallest, 8 * 15 = 120 at the largest.
    w.resize(static_cast<size_t>(nb * (nr + 1)));
    for (int i = 0; i < nk; ++i)
      w[i] = (uint32_t{key[4 * i]} << 24) | (uint32_t{key[4 * i + 1]} << 16) | (uint32_t{key[4 * i + 2]} << 8) |
             key[4 * i + 3];
    uint32_t rcon = 0x01000000;
    for (int i = nk; i < static_cast<int>(w.size()); ++i) {
      uint32_t t = w[i - 1];
      if (i % nk == 0) {
        // Rotates left by one byte, substitutes, then adds the round constant. With the FIPS-197
        // key, 09cf4f3c turns into cf4f3c09, then 8a84eb01, then 8b84eb01, and XOR with 2b7e1516
        // gives a0fafe17.
        t = subWord((t << 8) | (t >> 24)) ^ rcon;
        // Doubling has to be done in the field: a 256-bit block with a 128-bit key uses 29
        // constants, and the ninth is already 0x1b, since 0x80 doubled no longer fits a byte.
        rcon = uint32_t{GfMul(static_cast<uint8_t>(rcon >> 24), 2)} << 24;
      } else if (nk > 6 && i % nk == 4) {
        // Applies to keys of 7 and 8 words, which would otherwise go that many words without a
        // substitution.
        t = subWord(t);
      }
      w[i] = w[i - nk] ^ t;
    }
  }

  // Row shifts of the cipher's definition, per block length in words.
  int shift(int row) const {
    // The first row of the table is for 4 words, the last for 8. The wider blocks differ: with 7
    // words row 3 moves by 4, with 8 words row 2 moves by 3 and row 3 by 4.
    static const int table[5][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 3, 4}};
    return table[nb - 4][row];
  }
  // Row 0 takes the top byte of each key word, matching the order in which the constructor packs
  // the key bytes. XOR undoes itself, so both directions use this method.
  void addRoundKey(uint8_t st[4][8], int round) const {
    for (int c = 0; c < nb; ++c)
      for (int r = 0; r < 4; ++r) st[r][c] ^= static_cast<uint8_t>(w[round * nb + c] >> (24 - 8 * r));
  }
  // Multiplies each column by a matrix whose rows are m rotated, so four coefficients describe all
  // of it. Passing kInvMix instead of kMix gives the inverse.
  void mix(uint8_t st[4][8], const uint8_t m[4]) const {
    for (int c = 0; c < nb; ++c) {
      // The column is copied first, since every new byte depends on all four old ones.
      uint8_t col[4] = {st[0][c], st[1][c], st[2][c], st[3][c]};
      for (int r = 0; r < 4; ++r)
        st[r][c] = GfMul(m[0], col[r]) ^ GfMul(m[1], col[(r + 1) % 4]) ^ GfMul(m[2], col[(r + 2) % 4]) ^
                   GfMul(m[3], col[(r + 3) % 4]);
    }
  }
  // Row 0 stays in place. With 8 words, row 2 has shift 3: forward, column 0 takes the byte from
  // column 3, and the inverse puts it back into column 3.
  void shiftRows(uint8_t st[4][8], bool inverse) const {
    for (int r = 1; r < 4; ++r) {
      uint8_t row[8];
      for (int c = 0; c < nb; ++c) row[c] = st[r][c];
      for (int c = 0; c < nb; ++c) {
        if (inverse) st[r][(c + shift(r)) % nb] = row[c];
        else st[r][c] = row[(c + shift(r)) % nb];
      }
    }
  }
  std::vector<uint8_t> run(std::vector<uint8_t> block, bool decrypt) const {
    static const uint8_t kMix[4] = {2, 3, 1, 1}, kInvMix[4] = {14, 11, 13, 9};
    uint8_t st[4][8];
    // Bytes fill the state column by column: byte 5 goes to row 1, column 1. The last loop of this
    // method reads them out in the same order.
    for (int i = 0; i < 4 * nb; ++i) st[i % 4][i / 4] = block[i];
    if (!decrypt) {
      addRoundKey(st, 0);
      for (int round = 1; round <= nr; ++round) {
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < nb; ++c) st[r][c] = sbox[st[r][c]];
        shiftRows(st, false);
        // The last round has no mixing step, and decryption must mirror that.
        if (round < nr) mix(st, kMix);
        addRoundKey(st, round);
      }
    } else {
      addRoundKey(st, nr);
      // Undoes encryption from the back. Each pass reverses the shift and substitution of round +
      // 1, then removes the key of this round and its mixing. Shift and substitution may swap
      // places because one moves bytes and the other changes them singly.
      for (int round = nr - 1; round >= 0; --round) {
        shiftRows(st, true);
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < nb; ++c) st[r][c] = inv[st[r][c]];
        addRoundKey(st, round);
        // Key 0 was added before the first round, with no mixing ahead of it, so there is none to
        // undo.
        if (round > 0) mix(st, kInvMix);
      }
    }
    for (int i = 0; i < 4 * nb; ++i) block[i] = st[i % 4][i / 4];
    return block;
  }
};

std::vector<uint8_t> WithCipher(const std::vector<uint8_t>& key, std::vector<uint8_t> block, bool decrypt) {
  Rijndael r;
  // The size of the block passed in selects the block length. EXPECT is used because ASSERT needs
  // a function that returns nothing.
  EXPECT_TRUE(r.init(key, block.size()));
  decrypt ? r.decryptBlock(block.data()) : r.encryptBlock(block.data());
  return block;
}

// Deterministic bytes for the cross-check.
std::vector<uint8_t> Bytes(size_t n, uint32_t& state) {
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) {
    // Unsigned overflow wraps by definition, so the sequence is the same on all platforms. The top
    // byte is taken because the low bits of such a generator repeat after short periods.
    state = state * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(state >> 24);
  }
  return v;
}

// ----- published values ------------------------------------------------------------------------

struct Kat {
  const char* name;
  // The three values are lower-case hex, and their lengths alone choose the key and block length
  // under test.
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS-197 appendices B and C (the 128-bit block), the all-zero AES-128 value, and the
// Rijndael authors' example vectors for the wider blocks (plain text: the hex digits of pi,
// key: the hex digits of e, cut to the lengths).
const Kat kKats[] = {
    {"fips197_B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"fips197_C1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"fips197_C2", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"fips197_C3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"zero_128_128", "00000000000000000000000000000000", "00000000000000000000000000000000",
     "66e94bd4ef8a2c3b884cfa59ca342b2e"},
    {"block160_key128", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e03707344a409382",
     "16e73aec921314c29df905432bc8968ab64b1f51"},
    {"block128_key256", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e0370734", "1a6e6c2c662e7da6501ffb62bc9e93f3"},
    {"block256_key128", "2b7e151628aed2a6abf7158809cf4f3c",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
    {"block256_key256", "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
};

TEST(Rijndael, KnownAnswersBothWays) {
  for (const Kat& k : kKats) {
    SCOPED_TRACE(k.name);
    auto key = Hex(k.key), plain = Hex(k.plain), cipher = Hex(k.cipher);
    EXPECT_EQ(ToHex(WithCipher(key, plain, false)), k.cipher);
    EXPECT_EQ(ToHex(WithCipher(key, cipher, true)), k.plain);
    // The reference must pass the same values, or its agreement with the cipher in the later tests
    // would prove nothing.
    Reference ref(key, static_cast<int>(plain.size()));
    EXPECT_EQ(ToHex(ref.run(plain, false)), k.cipher) << "reference";
    EXPECT_EQ(ToHex(ref.run(cipher, true)), k.plain) << "reference";
  }
}

TEST(Rijndael, KeyScheduleMatchesFips197) {
  Rijndael r;
  ASSERT_TRUE(r.init(Hex("2b7e151628aed2a6abf7158809cf4f3c"), 16));
  // Word 4 is the first one derived from a 4-word key and word 43 the last of 44, so an error
  // anywhere along the chain is likely to show at the end.
  EXPECT_EQ(r.roundKeyWord(4), 0xa0fafe17u);
  EXPECT_EQ(r.roundKeyWord(43), 0xb6630ca6u);
  ASSERT_TRUE(r.init(Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), 16));
  EXPECT_EQ(r.roundKeyWord(8), 0x9ba35411u);
  EXPECT_EQ(r.roundKeyWord(12), 0xa8b09c1au);  // the extra substitution of long keys
  EXPECT_EQ(r.roundKeyWord(59), 0x706c631eu);
  // A 256-bit block needs 120 words; with the same key the first 60 are the same.
  ASSERT_TRUE(r.init(Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), 32));
  // The key alone determines the words, and the block length just sets how many are needed. Both
  // block lengths give 14 rounds here, since the key has 8 words already.
  EXPECT_EQ(r.rounds(), 14);
  EXPECT_EQ(r.roundKeyWord(59), 0x706c631eu);
  Reference ref(Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), 32);
  EXPECT_EQ(r.roundKeyWord(119), ref.w[119]);
}

TEST(Rijndael, AgreesWithReferenceOnEveryBlockAndKeyLength) {
  // The fixed start makes a failure repeatable. Bytes advances this state, so each of the 75
  // trials gets a different key and block.
  uint32_t state = 12345;
  for (int nb = 4; nb <= 8; ++nb) {
    for (int nk = 4; nk <= 8; ++nk) {
      for (int trial = 0; trial < 3; ++trial) {
        auto key = Bytes(static_cast<size_t>(4 * nk), state);
        auto block = Bytes(static_cast<size_t>(4 * nb), state);
        Reference ref(key, 4 * nb);
        SCOPED_TRACE("block " + std::to_string(32 * nb) + " key " + std::to_string(32 * nk));
        auto c = WithCipher(key, block, false);
        EXPECT_EQ(c, ref.run(block, false));
        EXPECT_EQ(WithCipher(key, c, true), block);
      }
    }
  }
}

TEST(Rijndael, RefusesLengthsItDoesNotHave) {
  Rijndael r;
  // Keys of 15 and 33 bytes are not whole words and lie just outside 16 to 32. Of the block
  // lengths, 12 is whole words but too short, and 30 is in range but not whole words.
  EXPECT_FALSE(r.init(std::vector<uint8_t>(15), 32));
  EXPECT_FALSE(r.init(std::vector<uint8_t>(33), 32));
  EXPECT_FALSE(r.init(std::vector<uint8_t>(32), 12));
  EXPECT_FALSE(r.init(std::vector<uint8_t>(32), 30));
}

TEST(TextCodec, Base64AndEscapes) {
  const std::pair<const char*, const char*> rfc4648[] = {{"", ""},         {"f", "Zg=="},     {"fo", "Zm8="},
                                                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"}};
  for (auto [plain, coded] : rfc4648) {
    std::string p = plain;
    EXPECT_EQ(TextCodec::Base64Encode(reinterpret_cast<const uint8_t*>(p.data()), p.size()), coded);
    std::vector<uint8_t> back;
    std::string err;
    ASSERT_TRUE(TextCodec::Base64Decode(coded, back, err)) << err;
    EXPECT_EQ(std::string(back.begin(), back.end()), p);
  }
  // A space becomes %20 rather than a plus sign, and the two UTF-8 bytes of the accented letter
  // are escaped one by one.
  EXPECT_EQ(TextCodec::UrlEscape("a+b/c=d-_.~ é"), "a%2Bb%2Fc%3Dd-_.~%20%C3%A9");
  std::string out, err;
  // Lower-case hex is accepted, and a bare plus stays a plus. Reading it as a space, as form
  // decoding does, would damage Base64 text.
  ASSERT_TRUE(TextCodec::UrlUnescape("a%2Bb%2fc%3D+", out, err));
  EXPECT_EQ(out, "a+b/c=+");
}

// ----- the text cipher ---------------------------------------------------------------------------

class TextCipher : public ::testing::Test {
 protected:
  // Starts from empty settings, so a value left by another test cannot make a result look right.
  void SetUp() override {
    al::Settings::Reset();
    al::Settings::Set("AesKey", kKey);
    al::Settings::Set("AesInitVector", kIv);
  }
  void TearDown() override { al::Settings::Reset(); }

  // CBC with zero fill over the reference block cipher, then Base64 and escaping.
  static std::string ReferenceEncrypt(const std::string& text) {
    std::vector<uint8_t> key(kKey, kKey + 32), chain(kIv, kIv + 32);
    Reference ref(key, 32);
    std::vector<uint8_t> data(text.begin(), text.end());
    // Rounds up to whole blocks: 1 and 32 bytes give 32, 33 bytes give 64, and 0 stays 0. The fill
    // is not marked in any way, which is why text cannot keep its own NUL characters.
    data.resize((data.size() + 31) / 32 * 32, 0);
    std::vector<uint8_t> out;
    for (size_t at = 0; at < data.size(); at += 32) {
      std::vector<uint8_t> block(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + 32);
      // Each block is mixed with the cipher text of the one before, the first with the initial
      // vector. Equal plain blocks therefore give different output, and the order of blocks
      // matters.
      for (int i = 0; i < 32; ++i) block[i] ^= chain[i];
      chain = ref.run(block, false);
      out.insert(out.end(), chain.begin(), chain.end());
    }
    return TextCodec::UrlEscape(TextCodec::Base64Encode(out.data(), out.size()));
  }

  // Both this and kIv have exactly 32 characters, which ReferenceEncrypt relies on when it copies
  // 32 bytes from each.
  static constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuv";
  static constexpr const char* kIv = "ZYXWVUTSRQPONMLKJIHGFEDCBA987654";
  // Created before SetUp runs and kept while tests change the settings, so it must look them up at
  // each call.
  CryptographyUtils cipher;
};

TEST_F(TextCipher, RoundTripsAndMatchesReferenceChaining) {
  const std::string texts[] = {
      "a",
      "Hello, alien laboratory!",
      std::string(32, 'x'),                        // exactly one block: no fill block
      std::string(33, 'y'),                        // one byte into the second block
      "宇宙人の研究所へようこそ。ゲスト研究員さん", // multi-byte UTF-8 over several blocks
      "emoji 👽 and ümlauts",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    CipherResult enc = cipher.Encrypt(t);
    ASSERT_TRUE(enc) << enc.error;
    // Comparing with the reference catches a mistake made alike in both directions, which a round
    // trip alone would hide.
    EXPECT_EQ(*enc, ReferenceEncrypt(t));
    // The three Base64 characters with a meaning of their own in URLs must all have been escaped.
    EXPECT_EQ(enc->find_first_of("+/="), std::string::npos);
    CipherResult dec = cipher.Decrypt(*enc);
    ASSERT_TRUE(dec) << dec.error;
    EXPECT_EQ(*dec, t);
  }
  // The whole block count is kept: 33 bytes take two blocks, 64 bytes of cipher text.
  std::string unescaped, err;
  ASSERT_TRUE(TextCodec::UrlUnescape(*cipher.Encrypt(std::string(33, 'y')), unescaped, err));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(TextCodec::Base64Decode(unescaped, bytes, err));
  EXPECT_EQ(bytes.size(), 64u);
}

TEST_F(TextCipher, EmptyStaysEmptyAndNulCharactersAreDropped) {
  EXPECT_EQ(*cipher.Encrypt(""), "");
  EXPECT_EQ(*cipher.Decrypt(""), "");
  // The explicit length 5 is needed, because a string built from the bare literal would end at the
  // NUL. The text comes back one character shorter.
  CipherResult enc = cipher.Encrypt(std::string("ab\0cd", 5));
  ASSERT_TRUE(enc);
  EXPECT_EQ(*cipher.Decrypt(*enc), "abcd");
}

TEST_F(TextCipher, MissingOrWrongSettingsAreReportedWithoutTheirValues) {
  al::Settings::Reset();
  CipherResult r = cipher.Encrypt("text");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("AesKey"), std::string::npos) << r.error;

  al::Settings::Set("AesKey", kKey);
  // ReferenceEncrypt does not read the settings, so valid cipher text is at hand although the
  // vector is missing.
  r = cipher.Decrypt(ReferenceEncrypt("text"));
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("AesInitVector"), std::string::npos) << r.error;

  // Has 18 bytes instead of 32. The message must state the required length but repeat neither this
  // value nor the key.
  al::Settings::Set("AesInitVector", "short-vector-value");
  r = cipher.Encrypt("text");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("32 bytes"), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find("short-vector-value"), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find(kKey), std::string::npos) << r.error;
}

TEST_F(TextCipher, MalformedCipherTextIsRefused) {
  std::string good = ReferenceEncrypt("some text");
  std::string b64;
  std::string err;
  ASSERT_TRUE(TextCodec::UrlUnescape(good, b64, err));
  // Wraps bytes in correct Base64 and escaping, so that nothing but the byte count is wrong in the
  // cases that use it.
  auto escaped = [](const std::vector<uint8_t>& bytes) {
    return TextCodec::UrlEscape(TextCodec::Base64Encode(bytes.data(), bytes.size()));
  };
  // The cases go through the layers in turn: escaping, then Base64, then block length. For
  // instance "AAAA" is good Base64 but decodes to 3 bytes, and "%2B%2B%2B" is a good escape of
  // "+++", which is not a multiple of four.
  const std::pair<const char*, std::string> bad[] = {
      {"lone percent", "%"},
      {"short escape", good.substr(0, good.size() - 4) + "%3"},
      {"escape with non-hex digit", "%G1" + good},
      {"length not a multiple of four", b64.substr(0, b64.size() - 1)},
      {"character outside Base64", "AAA*"},
      {"fill in the middle", "AA=A"},
      {"three fill characters", "A==="},
      {"only fill", "===="},
      {"raw space", "AAAA AAA"},
      {"three bytes", "AAAA"},
      {"one block minus one byte", escaped(std::vector<uint8_t>(31, 7))},
      {"one block plus one byte", escaped(std::vector<uint8_t>(33, 7))},
      {"decoded escape of invalid Base64", "%2B%2B%2B"},
  };
  for (const auto& [why, text] : bad) {
    SCOPED_TRACE(why);
    CipherResult r = cipher.Decrypt(text);
    EXPECT_FALSE(r);
    // A refusal must come with a reason, whatever its wording.
    EXPECT_FALSE(r.error.empty());
  }
}

TEST_F(TextCipher, WrongKeyGivesWellFormedTextWithoutNul) {
  std::string enc = *cipher.Encrypt("a secret text of some length, more than one block long");
  // Has the required 32 bytes, so the settings are accepted. The format carries no checksum, so
  // decryption succeeds and returns meaningless text, and callers cannot take success as proof of
  // the right key.
  al::Settings::Set("AesKey", "another key of thirty-two bytes!");
  CipherResult r = cipher.Decrypt(enc);
  ASSERT_TRUE(r) << r.error;
  const std::string& s = *r;
  EXPECT_EQ(s.find('\0'), std::string::npos);
  // Well-formed UTF-8 throughout (malformed input became U+FFFD).
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<uint8_t>(s[i]);
    // The lead byte gives the length of the sequence: 0xEF, which starts U+FFFD, gives 3. A
    // continuation byte in this place matches no pattern and gives 0.
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    ASSERT_NE(len, 0u) << "bad lead byte at " << i;
    // Must come before the loop below, which reads up to len - 1 bytes further on.
    ASSERT_LE(i + len, s.size());
    for (size_t k = 1; k < len; ++k) ASSERT_EQ(static_cast<uint8_t>(s[i + k]) & 0xC0, 0x80);
    i += len;
  }
}

}  // namespace
