// The device and language answers the screens base their layout and texts on.
#include "util/device_info.h"
#include "util/language_util.h"
#include "support/fixture.h"

class Device : public test::EngineFixture {};

// Either sign is enough: the iPad model counts even at 1080 by 1920, and any model counts from a
// width of 0.7 of the height, so 700 by 1000 is in and 699 is out. A height of 0 must answer
// false.
TEST_F(Device, TabletByModelOrByScreenShape) {
  struct Case {
    const char* model;
    int w, h;
    bool tablet;
  } cases[] = {
      {"Desktop", 1080, 1920, false}, {"iPad8,1", 1080, 1920, true}, {"Desktop", 1536, 2048, true},
      {"Desktop", 700, 1000, true},   {"Desktop", 699, 1000, false}, {"Desktop", 100, 0, false},
  };
  for (const Case& c : cases) {
    engine->platform.deviceModel = c.model;
    engine->platform.screenWidth = c.w;
    engine->platform.screenHeight = c.h;
    EXPECT_EQ(DeviceInfo::IsIPad(), c.tablet) << c.model << " " << c.w << "x" << c.h;
  }
}

// The name has to match exactly, including its capital; an empty one gives English. The locale
// cases yield the names that ToLanguage compares.
TEST_F(Device, OnlyJapaneseGivesJapanese) {
  engine->platform.systemLanguage = "Japanese";
  EXPECT_EQ(LanguageUtil::ToLanguage(), LanguageType::Japanese);
  for (const char* other : {"English", "French", "japanese", ""}) {
    engine->platform.systemLanguage = other;
    EXPECT_EQ(LanguageUtil::ToLanguage(), LanguageType::English) << other;
  }
  EXPECT_EQ(al::LanguageFromLocale("ja_JP.UTF-8"), "Japanese");
  EXPECT_EQ(al::LanguageFromLocale("en_US.UTF-8"), "English");
  EXPECT_EQ(al::LanguageFromLocale("C"), "English");
}
