// Composite formats, the minute-second and date texts, the date window and labels.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "util/composite_format.h"
#include "util/date_time_utils.h"
#include "util/label_utils.h"
#include "util/time_scale_utils.h"

namespace {

TEST(CompositeFormat, PlaceholdersAndNumberPatterns) {
  struct Case {
    const char* pattern;
    std::vector<FormatArg> args;
    const char* expected;
  };
  // Each argument is rounded alone, so 59.7 becomes 60 with nothing carried into the minutes.
  // Zeros set a minimum number of digits: -5 gives -05 and 123 stays whole. F has two decimals
  // unless a number follows, and -0.004 loses its sign once it rounds to zero. A width of 5 pads
  // on the left, -4 on the right. Doubled braces give one brace, and placeholders that cannot be
  // read are copied as they stand.
  const Case cases[] = {
      {"{0:00}:{1:00}", {1, 59.7f}, "01:60"},
      {"{0:00}:{1:00}", {0, 5.49f}, "00:05"},
      {"{0:00}", {58.5}, "59"},  // halves away from zero
      {"{0:00}", {-5}, "-05"},
      {"{0:00}", {123}, "123"},
      {"{0:0000}", {7}, "0007"},
      {"{0:0000}", {std::string("2017")}, "2017"},  // texts take no format
      {"{0:00}", {std::string("x")}, "x"},
      {"{0}{1}", {"/tmp/cache/", "a.txt"}, "/tmp/cache/a.txt"},
      {"{0:F}", {1.5}, "1.50"},
      {"{0:F}", {0.125}, "0.13"},
      {"{0:F}", {2.675}, "2.67"},  // stored just below 2.675
      {"{0:F}", {-0.004}, "0.00"},
      {"{0:F}", {12}, "12.00"},
      {"{0:F0}", {2.5}, "3"},
      {"{0:F3}", {1.0f / 3}, "0.333"},
      {"{0:F}", {999.999}, "1000.00"},
      {"{0:N}", {1234567.891}, "1,234,567.89"},
      {"{0:D3}", {7}, "007"},
      {"{0:0.0#}", {1.25}, "1.25"},
      {"{0:0.0#}", {1.2}, "1.2"},
      {"{0:#,0}", {1234567}, "1,234,567"},
      {"{0:0.0 MB}", {3.14159}, "3.1 MB"},
      {"{0}", {59.7f}, "59.7"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {true}, "True"},
      {"{0}", {uint32_t{4000000000u}}, "4000000000"},
      {"{0,5}|{1,-4}|", {"ab", 7}, "   ab|7   |"},
      {"{{0}} {0}", {1}, "{0} 1"},
      {"{1} {0}", {"a", "b"}, "b a"},
      {"{2}", {1}, "{2}"},  // no such argument: copied
      {"{x} {0", {1}, "{x} {0"},
      {"a}b", {}, "a}b"},
  };
  for (const Case& c : cases) {
    // Names the pattern in a failure, since all rows share one check.
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatComposite(c.pattern, c.args), c.expected);
  }
}

TEST(DateTimeUtils, CountDownFormatRoundsTheSeconds) {
  // Minutes are cut and the remaining seconds rounded: 119.7 is 1 minute and 59.7 seconds, shown
  // as 01:60. There is no hour part, so 6000 seconds is 100 minutes.
  const std::pair<float, const char*> cases[] = {{75, "01:15"},    {59.6f, "00:60"}, {119.7f, "01:60"},
                                                 {0, "00:00"},     {59.4f, "00:59"}, {600, "10:00"},
                                                 {6000, "100:00"}, {59.5f, "00:60"}};
  for (auto [t, expected] : cases) EXPECT_EQ(DateTimeUtils::CountDonwDateFormat(t), expected) << t;
}

TEST(DateTimeUtils, ChangeDateFormatCopiesTheFirstFourteenCharacters) {
  EXPECT_EQ(DateTimeUtils::ChangeDateFormat(std::nullopt), std::nullopt);
  EXPECT_EQ(DateTimeUtils::ChangeDateFormat(""), std::nullopt);
  // Thirteen characters, one short of what is needed.
  EXPECT_EQ(DateTimeUtils::ChangeDateFormat("2017123123590"), std::nullopt);
  EXPECT_EQ(DateTimeUtils::ChangeDateFormat("20171231235900"), "2017/12/31 23:59:00");
  EXPECT_EQ(DateTimeUtils::ChangeDateFormat("2017123123590077"), "2017/12/31 23:59:00");
  // Characters are copied by position, with no check that they are digits.
  EXPECT_EQ(DateTimeUtils::ChangeDateFormat("abcdefghijklmn"), "abcd/ef/gh ij:kl:mn");
}

class DateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads the member on each call, so a test can move the time by changing now. It
    // captures this fixture and so must be removed in TearDown, before the fixture is destroyed.
    DateTimeUtils::SetClock([this] { return now; });
  }
  void TearDown() override { DateTimeUtils::SetClock(nullptr); }
  LocalDateTime now{2020, 6, 15, 12, 0, 0, 0};
};

TEST_F(DateWindow, BoundsAreInclusiveAndOpenWhenAbsentOrShort) {
  using O = std::optional<std::string>;
  struct Case {
    O from, to;
    bool inside;
  };
  // A full bound has fourteen digits, from year down to second. Anything after them is ignored, as
  // the last row shows.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {"", "2020", true},  // too short: open
      {std::nullopt, "20200101000000", false},
      {std::nullopt, "20210101000000", true},
      {"20200101000000", std::nullopt, true},
      {"20210101000000", std::nullopt, false},
      {"20200101000000", "20210101000000", true},
      {"20200615120000", "20200615120000", true},  // both bounds at now exactly
      {"20200615120001", std::nullopt, false},
      {std::nullopt, "20200615115959", false},
      {"20200615115959xyz", "20200615120000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.value_or("open") + " .. " + c.to.value_or("open"));
    EXPECT_EQ(DateTimeUtils::CheckDatetimeFromTo(c.from, c.to), c.inside);
  }
  now.millisecond = 500;  // the end second has begun and is half over: now is after it
  EXPECT_FALSE(DateTimeUtils::CheckDatetimeFromTo(std::nullopt, "20200615120000"));
  // The same text is still fine as a start, because now is half a second past it.
  EXPECT_TRUE(DateTimeUtils::CheckDatetimeFromTo("20200615120000", std::nullopt));
}

TEST_F(DateWindow, InvalidBoundsCloseTheWindow) {
  // Month 13, 30 February, hour 24 with minute 60, a letter in the last place, and no digits at
  // all. Each has the full fourteen characters, so none passes as a short, open bound.
  for (const char* bad : {"20201301000000", "20200230000000", "20200615246000", "2020061512000x", "abcdefghijklmn"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DateTimeUtils::CheckDatetimeFromTo(bad, std::nullopt));
    EXPECT_FALSE(DateTimeUtils::CheckDatetimeFromTo(std::nullopt, bad));
  }
  EXPECT_TRUE(DateTimeUtils::CheckDatetimeFromTo("20200229000000", std::nullopt));  // a leap day
}

TEST(DateTimeUtils, SystemClockIsLocalTimeNow) {
  LocalDateTime n = DateTimeUtils::Now();
  // The real time is unknown to the test, so only ranges are checked.
  EXPECT_GE(n.year, 2000);
  EXPECT_TRUE(n.month >= 1 && n.month <= 12 && n.millisecond >= 0 && n.millisecond < 1000);
  EXPECT_TRUE(DateTimeUtils::CheckDatetimeFromTo("20000101000000", "99991231235959"));
}

TEST(LabelUtils, AbsentEmptyUnchangedOrFormatted) {
  EXPECT_EQ(LabelUtils::LabelFormat(std::nullopt, {1}), std::nullopt);
  EXPECT_EQ(LabelUtils::LabelFormat("", {1}), std::nullopt);
  // Without arguments the text is returned as it is, placeholder included.
  EXPECT_EQ(LabelUtils::LabelFormat("Score {0}", {}), "Score {0}");
  EXPECT_EQ(LabelUtils::LabelFormat("{0} of {1:00}", {3, 7}), "3 of 07");
}

class GameClock : public test::EngineFixture {};

TEST_F(GameClock, CountersFollowTheFrameTimeAndTheClockCanStop) {
  files["scenes/Empty.json"] = R"({"objects": []})";
  ASSERT_TRUE(engine->openFirstScene("Empty"));
  frames(1, 0.25f);
  frames(1, 0.25f);
  // The last frame took 0.25 s and the second argument is a rate: 10 - 0.25 * 2 = 9.5, and
  // counting up 10 + 0.25 * 4 = 11.
  EXPECT_FLOAT_EQ(DateTimeUtils::CountDownSecond(10, 2), 9.5f);
  EXPECT_FLOAT_EQ(DateTimeUtils::CountUpSecond(10, 4), 11);

  TimeScaleUtils::StopTimeScale();
  double stoppedAt = engine->time();
  frames(3, 0.25f);
  EXPECT_EQ(engine->time(), stoppedAt);
  // Frames still run while the clock is stopped, but their time step is zero, so the counter stays
  // at 10.
  EXPECT_FLOAT_EQ(DateTimeUtils::CountDownSecond(10, 2), 10);
  TimeScaleUtils::StartTimeScale();
  frames(1, 0.25f);
  // Only the new frame is added; the three stopped frames are not made up for.
  EXPECT_DOUBLE_EQ(engine->time(), stoppedAt + 0.25);
}

}  // namespace
