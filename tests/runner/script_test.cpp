// The runner's notation: how values are written, and how script lines read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/script.h"
#include "platform/core/value.h"

// Text is written quoted, with inner quotes and backslashes escaped, inside a list too. An empty
// reference and a value never set both read `none`, so the notation does not tell them apart.
TEST(ValueFormat, FollowsTheRunnersNotation) {
  using al::Value;
  struct Case {
    Value v;
    const char* text;
  } cases[] = {
      {Value::integer(-3), "-3"},
      {Value::number(0.1f, true), "0.1"},
      {Value::number(1.0 / 3.0), "0.3333333333333333"},
      {Value::number(2.5e-7, true), "2.5e-07"},
      {Value::number(160, true), "160"},
      {Value::number(1e300, true), "1e+300"},  // beyond a float: kept as a double
      {Value::boolean(true), "true"},
      {Value::text("say \"hi\" \\ bye"), "\"say \\\"hi\\\" \\\\ bye\""},
      {Value::vec2({1.5f, -2}), "(1.5, -2)"},
      {Value::vec3({0, 1600, 0}), "(0, 1600, 0)"},
      {Value::color({1, 0.5f, 0, 1}), "(1, 0.5, 0, 1)"},
      {Value::ref({}), "none"},
      {Value(), "none"},
      {Value::list({Value::integer(1), Value::text("a")}), "[1, \"a\"]"},
  };
  // The rows do not depend on each other, so a mismatch is noted and the rest still run.
  for (const Case& c : cases) EXPECT_EQ(c.v.format(), c.text);
}

TEST(Script, RelativeTimesAddUpAndCommentsAreSkipped) {
  std::vector<al::ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(al::ParseScript("@3.0 press A.b\n+1 tap 1 2 hold 0.5 # finger\n+0 print-scenes\n"
                              "  # only a comment\n+0.5 call A.B \"a # not a comment\"\n",
                              cmds, err))
      << err;
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_DOUBLE_EQ(cmds[1].time, 4.0);
  EXPECT_DOUBLE_EQ(cmds[2].time, 4.0);
  EXPECT_DOUBLE_EQ(cmds[3].time, 4.5);
  // `args` holds the word as written, its quotes included, and a `#` between quotes does not start
  // a comment.
  EXPECT_EQ(cmds[3].args.back(), "\"a # not a comment\"");
  EXPECT_EQ(cmds[3].line, 5);
}

// The parser fills typed fields beside the raw words, and which ones matter depends on the verb:
// `seconds` is a hold for press and tap, a duration for drag and a frame length for dt.
TEST(Script, LinesCarryTheirValuesConverted) {
  std::vector<al::ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(al::ParseScript("@0 press A.b\n+0 tap 1.5 -2 hold 0.5\n+0 drag 1 2 3 4 0.25\n+0 accel 0 -1 0.5\n"
                              "+0 call A.B 7 -2.5 true \"say \\\"hi\\\"\"\n+0 dt 0.02\n",
                              cmds, err))
      << err;
  ASSERT_EQ(cmds.size(), 6u);
  // -1 marks a press without a hold, distinct from a hold of any real length.
  EXPECT_EQ(cmds[0].seconds, -1) << "up in the next frame";
  EXPECT_EQ(cmds[1].from, al::Vec2(1.5f, -2));
  EXPECT_EQ(cmds[1].seconds, 0.5);
  EXPECT_EQ(cmds[2].from, al::Vec2(1, 2));
  EXPECT_EQ(cmds[2].to, al::Vec2(3, 4));
  EXPECT_EQ(cmds[2].seconds, 0.25);
  EXPECT_EQ(cmds[3].acceleration, al::Vec3(0, -1, 0.5f));
  ASSERT_EQ(cmds[4].values.size(), 4u);
  // Wrapped in a list so that one comparison covers all four values; the text is unescaped in
  // parsing and escaped again by `format`.
  EXPECT_EQ(al::Value::list(cmds[4].values).format(), "[7, -2.5, true, \"say \\\"hi\\\"\"]");
  // The kind needs its own check, because a whole number held as a float would also be written 7.
  EXPECT_EQ(cmds[4].values[0].kind(), al::Value::Kind::Int);
  // Exact equality holds only if the time stays a double: 0.02 passed through a float would come
  // back slightly different.
  EXPECT_EQ(cmds[5].seconds, 0.02);
}
