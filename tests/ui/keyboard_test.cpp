// The on-screen keyboard model: what the platform side types reaches the app's keyboard
// object, and the keyboard's status tells the app when the user has finished.
#include "platform/ui/keyboard.h"
#include "ui_fixture.h"

using namespace al;

class Keyboard : public uitest::UiFixture {};

TEST_F(Keyboard, TypedTextReachesTheOpenKeyboardUntilItIsFinished) {
  auto kb = TouchScreenKeyboard::Open("名前", TouchScreenKeyboardType::NamePhonePad);
  ASSERT_EQ(TouchScreenKeyboard::Current(), kb.get());
  EXPECT_EQ(kb->type(), TouchScreenKeyboardType::NamePhonePad);
  EXPECT_TRUE(kb->active);
  TouchScreenKeyboard::Current()->Type("ab\nc");
  EXPECT_EQ(kb->text, "名前abc");  // a single-line keyboard drops line breaks
  kb->Backspace();
  kb->Backspace();
  kb->Backspace();
  EXPECT_EQ(kb->text, "名前");  // whole characters go, never half a UTF-8 sequence
  kb->Backspace();
  EXPECT_EQ(kb->text, "名");
  EXPECT_FALSE(kb->done());

  kb->Submit();
  EXPECT_TRUE(kb->done());
  EXPECT_FALSE(kb->active);
  EXPECT_EQ(TouchScreenKeyboard::Current(), nullptr);
  kb->Type("x");  // a finished keyboard takes no more text
  EXPECT_EQ(kb->text, "名");
}

TEST_F(Keyboard, OptionsLimitWhatCanBeTyped) {
  auto kb = TouchScreenKeyboard::Open("", TouchScreenKeyboardType::Default, false, true, false, false, "", 7);
  kb->Type("あいうえお\nかきくけこ");
  EXPECT_EQ(kb->text, "あいうえお\nか");  // multi-line keeps the break; 7 characters at most
  kb->text = "ab";  // the app may cut or change the text
  kb->Type("cd");
  EXPECT_EQ(kb->text, "abcd");
  kb->Cancel();
  EXPECT_TRUE(kb->wasCanceled());
  EXPECT_FALSE(kb->done());
}

TEST_F(Keyboard, OneKeyboardIsShownAtATimeAndEachRunStartsWithout) {
  auto first = TouchScreenKeyboard::Open("a");
  auto second = TouchScreenKeyboard::Open("b");
  EXPECT_EQ(first->status, TouchScreenKeyboard::Status::LostFocus);
  EXPECT_FALSE(first->active);
  EXPECT_EQ(TouchScreenKeyboard::Current(), second.get());
  second->active = false;  // hidden by the app
  EXPECT_EQ(TouchScreenKeyboard::Current(), nullptr);
  second->setActive(true);
  EXPECT_EQ(TouchScreenKeyboard::Current(), second.get());

  TouchScreenKeyboard::hideInput = true;
  TearDown();
  SetUp();
  EXPECT_EQ(TouchScreenKeyboard::Current(), nullptr);
  EXPECT_FALSE(TouchScreenKeyboard::hideInput);
  EXPECT_EQ(second->text, "b");  // a keyboard held by the app stays readable
}

TEST_F(Keyboard, BytesThatAreNotUtf8AreTypedAsReplacementsAndCountAsOneCharacterEach) {
  const std::string r = "\xef\xbf\xbd";  // U+FFFD
  struct Case {
    const char* what;
    std::string typed;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"a stray continuation byte", "a\x80z", "a" + r + "z"},
      {"bytes that start nothing", "\xc0\xc1\xf5\xff", r + r + r + r},
      {"an overlong form", "\xe0\x80\xaf", r + r + r},
      {"a surrogate", "\xed\xa0\x80", r + r + r},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
      {"a sequence broken off by another character", "\xe3\x81" "a", r + "a"},
      {"a sequence cut off at the end", "ab\xf0\x9f\x98", "ab" + r},
      {"valid text", "名前😀", "名前😀"},
  };
  for (const Case& c : cases) {
    auto kb = TouchScreenKeyboard::Open("");
    kb->Type(c.typed);
    EXPECT_EQ(kb->text, c.kept) << c.what;
  }
  // The limit counts each replacement as one character.
  auto limited = TouchScreenKeyboard::Open("", TouchScreenKeyboardType::Default, true, false, false, false, "", 3);
  limited->Type("\xff\xe3\x81" "ab");
  EXPECT_EQ(limited->text, r + r + "a");
  // A text the app has put in is made valid before typing or taking a character back.
  auto opened = TouchScreenKeyboard::Open("x\xe3\x81");
  EXPECT_EQ(opened->text, "x" + r);
  opened->text = "ab\x80\x80";
  opened->Backspace();
  EXPECT_EQ(opened->text, "ab" + r);
  opened->text = "ab\xe3";
  opened->Type("\x81\x82");
  EXPECT_EQ(opened->text, "ab" + r + r + r);
}
