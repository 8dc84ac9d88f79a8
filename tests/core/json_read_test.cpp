// The JSON reading layer: every failure of the JSON library becomes a message with its place,
// and values are read only when they fit the type asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/json_read.h"

using namespace al;

TEST(ParseJson, ReadsWhatTheLibraryReadsAndNamesThePlaceOfEveryFailure) {
  Json doc;
  std::string err;
  const std::string good = R"({"a": [1, -2, 18446744073709551615, 2.5e10, "t\u00e9", true, null], "b": {}})";
  ASSERT_TRUE(ParseJson(good, doc, err)) << err;
  EXPECT_EQ(doc, Json::parse(good));

  // Messages are compared whole, place included. In the deep objects each level adds six
  // characters, so 256 levels fill 1536 columns and the brace that goes too deep is at column
  // 1537.
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"syntax", "{\n  \"a\": ,\n}", "syntax error at line 2, column 8"},
      {"unfinished", "[1, 2", "syntax error at line 1, column 6"},
      {"text after the value", "{} x", "syntax error at line 1, column 4"},
      {"number too large", "[1,\n 1e400]", "number out of range at line 2, column 2"},
      {"negative number too large", "{\"x\": -2e308}", "number out of range at line 1, column 7"},
      {"deep lists", std::string(100000, '['), "lists and objects nest deeper than 256 levels at line 1, column 257"},
      {"deep objects", [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "{\"k\": ";
         return s;
       }(),
       "lists and objects nest deeper than 256 levels at line 1, column 1537"},
      {"invalid UTF-8", "[\"\xff\"]", "syntax error at line 1, column 3"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the null check below proves that a failure clears the result.
    doc = Json::array();
    EXPECT_FALSE(ParseJson(c.text, doc, err)) << c.what;
    EXPECT_EQ(err, c.message) << c.what;
    EXPECT_TRUE(doc.is_null()) << c.what;
  }

  // Brackets inside texts do not count, and the deepest nesting allowed is read.
  std::string deepest = std::string(kMaxJsonDepth - 1, '[') + "[\"[[[[\"]" + std::string(kMaxJsonDepth - 1, ']');
  // The innermost list completes the allowed depth; counting the four brackets in its text as well
  // would exceed it.
  EXPECT_TRUE(ParseJson(deepest, doc, err)) << err;
}

TEST(JsonValues, AreReadOnlyWhenTheyFitTheTypeAskedFor) {
  const Json doc = Json::parse(R"({"i": -7, "big": 3000000000, "huge": 18446744073709551615, "f": 0.5,
                                   "wide": 1e300, "t": "x", "b": true})");
  int i = 1;
  int64_t i64 = 1;
  float f = 1;
  double d = 1;
  std::string t;
  bool b = false;
  EXPECT_TRUE(GetInt(doc["i"], i) && i == -7);
  // 3000000000 is above the largest 32-bit int, 2147483647, but fits the 64-bit read below.
  EXPECT_FALSE(GetInt(doc["big"], i));
  EXPECT_TRUE(GetInt64(doc["big"], i64) && i64 == 3000000000);
  // 2^64 - 1 is above the largest signed 64-bit value and must not wrap round to -1.
  EXPECT_FALSE(GetInt64(doc["huge"], i64));
  EXPECT_FALSE(GetInt(doc["f"], i));  // not an integer
  EXPECT_EQ(i, -7);                   // left alone on failure
  EXPECT_TRUE(GetFloat(doc["f"], f) && f == 0.5f);
  // Whole numbers are accepted where a float is asked for, but not the other way round.
  EXPECT_TRUE(GetFloat(doc["i"], f) && f == -7.0f);
  // A float reaches only about 3.4e38, so 1e300 is refused here and read as a double below.
  EXPECT_FALSE(GetFloat(doc["wide"], f));
  EXPECT_TRUE(GetDouble(doc["wide"], d) && d == 1e300);
  EXPECT_FALSE(GetDouble(doc["t"], d));
  EXPECT_FALSE(GetText(doc["b"], t));
  EXPECT_TRUE(GetText(doc["t"], t) && t == "x");
  EXPECT_FALSE(GetBool(doc["i"], b));
  EXPECT_TRUE(GetBool(doc["b"], b) && b);

  float v[4] = {9, 9, 9, 9};
  size_t n = 0;
  // The two numbers are the least and greatest lengths allowed; `n` receives the length found.
  EXPECT_TRUE(GetFloats(Json::parse("[1, 2, 3]"), 2, 3, v, n) && n == 3 && v[2] == 3);
  EXPECT_FALSE(GetFloats(Json::parse("[1]"), 2, 3, v, n));
  EXPECT_FALSE(GetFloats(Json::parse("[1, 2, 3, 4]"), 2, 3, v, n));
  // Puts the marker back, because the successful read above has overwritten it.
  v[0] = 9;
  EXPECT_FALSE(GetFloats(Json::parse("[1, 1e300]"), 2, 2, v, n));
  EXPECT_EQ(v[0], 9);  // nothing written from a list that fails part way
  EXPECT_FALSE(GetFloats(Json::parse(R"([1, "2"])"), 2, 2, v, n));
}
