// Keyboard text fields of the app's content: the field that keeps its finished text as a
// preference, and the one that holds at most 7 text units.
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/prefs.h"
#include "platform/ui/keyboard.h"
#include "sharedui_fixture.h"
#include "ui/input_field_retain.h"
#include "ui/text_units.h"
#include "ui/utage_input_field.h"

using namespace al;

namespace {
// A comma-separated run of scene objects without enclosing brackets, which Open places on the
// canvas. The three stand at heights 300, -100 and -600 so that a press meets one of them alone.
// Elsewhere carries a Button so that pressing it takes the selection away from a text field.
const char* kFields = R"({"name": "Field", "prefab": "shared_ui/InputFieldRetain", "position": [0, 300, 0]},
  {"name": "Short", "prefab": "shared_ui/UtageInputField", "position": [0, -100, 0]},
  {"name": "Elsewhere", "components": [{"type": "RectTransform", "anchoredPosition": [0, -600], "sizeDelta": [300, 150]},
    {"type": "Image"}, {"type": "Button"}]})";
}  // namespace

// Gives a test both fields on one canvas and a preferences file of its own. Tests drive the fields
// through Press and the keyboard, then run frames, since the fields do their copying, cutting and
// storing during a frame.
class TextFields : public test::SharedUiFixture {
 protected:
  void SetUp() override {
    SharedUiFixture::SetUp();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name go into the file name so that test processes running side
    // by side don't read or delete each other's preferences.
    prefsPath = (std::filesystem::path(testing::TempDir()) /
                 ("alienlab_prefs_" + std::to_string(getpid()) + "_" + std::string(info->test_suite_name()) + "_" + info->name() + ".json"))
                    .string();
    // A file left by an earlier run must go before SetPath names it, or an old value could pass
    // for one stored by this test.
    std::filesystem::remove(prefsPath);
    PlayerPrefs::SetPath(prefsPath);
    Open(kFields);
    retain = Comp<InputFieldRetain>("U/Canvas/Field");
    utage = Comp<UtageInputField>("U/Canvas/Short");
    ASSERT_NE(retain, nullptr);
    ASSERT_NE(utage, nullptr);
  }
  void TearDown() override {
    // The preferences let go of the file before it is deleted, so nothing later in the process
    // works on this test's path.
    PlayerPrefs::SetPath("");
    std::filesystem::remove(prefsPath);
    SharedUiFixture::TearDown();
  }
  bool Shown(const std::string& path) { return Obj(path)->activeSelf(); }

  std::string prefsPath;
  InputFieldRetain* retain = nullptr;
  UtageInputField* utage = nullptr;
};

TEST_F(TextFields, TheRetainingFieldCopiesTheKeyboardWhileSelectedAndStoresTheFinishedTextOnce) {
  EXPECT_FALSE(Shown("U/Canvas/Field/Text"));  // empty: the placeholder shows
  EXPECT_TRUE(Shown("U/Canvas/Field/Placeholder"));
  // The component's name is the preference key, and the test further down shows that nothing is
  // stored while it is empty. Key, keyboard type and label text are set before the press because
  // the keyboard takes its type and starting text when it opens.
  retain->name = "alien.name";
  retain->keyboardtype = TouchScreenKeyboardType::NamePhonePad;
  retain->text->text = "Mi";
  Press("U/Canvas/Field");
  ASSERT_TRUE(retain->keyboard);
  EXPECT_EQ(TouchScreenKeyboard::Current(), retain->keyboard.get());
  EXPECT_EQ(retain->keyboard->text, "Mi");
  EXPECT_EQ(retain->keyboard->type(), TouchScreenKeyboardType::NamePhonePad);
  EXPECT_TRUE(retain->keyboard->autocorrection());

  // Typing appends to the text the keyboard opened with, so "Mi" and "mi" give "Mimi". The label
  // follows at the next frame, and no preference is written before the keyboard is submitted.
  TouchScreenKeyboard::Current()->Type("mi");
  frames(1);
  EXPECT_EQ(retain->text->text, "Mimi");
  EXPECT_TRUE(Shown("U/Canvas/Field/Text"));
  EXPECT_FALSE(Shown("U/Canvas/Field/Placeholder"));
  EXPECT_EQ(Count("pref.set"), 0);

  retain->keyboard->Submit();
  // One frame would be enough for the store. Five are run so that a field storing again on later
  // frames would leave more than the single trace line expected below.
  frames(5);
  EXPECT_EQ(traceLines("pref.set"), std::vector<std::string>{"4 0.067 pref.set alien.name"});  // the next frame
  PlayerPrefs::Reset();  // read back from the file
  EXPECT_EQ(PlayerPrefs::GetString("alien.name"), "Mimi");
  EXPECT_EQ(retain->text->text, "Mimi");
}

TEST_F(TextFields, WhateverIsTypedTheRetainingFieldStoresValidTextThatReadsBackAsShown) {
  const std::string r = "\xef\xbf\xbd";  // U+FFFD
  // 1048576 one-byte letters and a three-byte character, 1048579 bytes in all. The character at
  // the very end shows that a long text is neither shortened nor split.
  const std::string huge = std::string(1 << 20, 'x') + "終";
  struct Case {
    const char* what;
    std::string typed;
    std::string stored;
  };
  // Bytes that can't form a character become one U+FFFD apiece, so F4 90 80 80 gives four. A
  // well-begun sequence that merely ends too early, such as E3 81, gives one for the whole. Texts
  // that look like numbers are here because the preference has to come back as the same string,
  // and control characters because they must pass unchanged.
  const std::vector<Case> cases = {
      {"a stray continuation byte", "Mi\x80mi", "Mi" + r + "mi"},
      {"bytes that start nothing", "\xc0\xf8\xff", r + r + r},
      {"an overlong form", "\xe0\x80\xaf", r + r + r},
      {"a surrogate", "\xed\xbf\xbf", r + r + r},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
      {"a sequence cut off at the end", "Mimi\xe3\x81", "Mimi" + r},
      {"a number beyond the int range", "2147483648", "2147483648"},
      {"NaN and infinity as text", "NaN inf", "NaN inf"},
      {"controls and separators", "a\x1b[2J\xe2\x80\xa8\xc2\x85", "a\x1b[2J\xe2\x80\xa8\xc2\x85"},
      {"a huge text", huge, huge},
  };
  retain->name = "alien.name";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The keyboard opens with the label's text, so the text of the previous case would otherwise
    // stand in front of this one.
    retain->text->text.clear();
    Press("U/Canvas/Field");
    // The capture spans typing, copying and storing, so a warning printed at any of these steps
    // fails the case.
    testing::internal::CaptureStderr();
    TouchScreenKeyboard::Current()->Type(c.typed);
    frames(1);
    EXPECT_EQ(retain->text->text, c.stored);
    retain->keyboard->Submit();
    frames(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    PlayerPrefs::Reset();  // read back from the file
    EXPECT_EQ(PlayerPrefs::GetString("alien.name"), c.stored);
  }
}

TEST_F(TextFields, WithoutAKeyOrWhileAnotherObjectIsSelectedNothingIsStoredOrCopied) {
  Press("U/Canvas/Field");
  TouchScreenKeyboard::Current()->Type("Zork");
  frames(1);
  EXPECT_EQ(retain->text->text, "Zork");
  retain->keyboard->Submit();
  frames(3);
  EXPECT_EQ(Count("pref.set"), 0);  // empty name

  // Restarting the fixture by hand gives the second half a new scene and no preferences file.
  // SetUp also looks up retain and utage again, as the old pointers belong to the scene that was
  // torn down.
  TearDown();
  SetUp();
  retain->name = "alien.name";
  Press("U/Canvas/Field");
  // The second press moves the selection while the field's keyboard stays open. The typed text
  // still reaches that keyboard, but the field neither copies it nor stores it on submission,
  // although it now has a key.
  Press("U/Canvas/Elsewhere");
  TouchScreenKeyboard::Current()->Type("Zork");
  frames(1);
  EXPECT_EQ(retain->text->text, "");
  retain->keyboard->Submit();
  frames(3);
  EXPECT_EQ(Count("pref.set"), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("alien.name"));
}

TEST_F(TextFields, TheShortFieldOpensASingleLinePlainKeyboardWithoutItsInputLine) {
  utage->keyboardtype = TouchScreenKeyboardType::ASCIICapable;
  Press("U/Canvas/Short");
  ASSERT_TRUE(utage->keyboard);
  // hideInput is a static setting of the keyboard class, not of the one keyboard opened here,
  // unlike the properties checked below.
  EXPECT_TRUE(TouchScreenKeyboard::hideInput);
  const TouchScreenKeyboard& kb = *utage->keyboard;
  EXPECT_EQ(kb.type(), TouchScreenKeyboardType::ASCIICapable);
  EXPECT_FALSE(kb.autocorrection());
  EXPECT_FALSE(kb.multiline());
  EXPECT_FALSE(kb.secure());
  EXPECT_FALSE(kb.alert());
}

// The limit is counted in 16-bit units, not in characters or bytes. In "ab😀cdefg" the letters a
// and b take two, the emoji two more, and c, d and e fill the seven. In "abcdef😀" six are taken
// and the emoji would need units seven and eight, so it is dropped whole.
TEST_F(TextFields, TheShortFieldHoldsSevenUnitsInTheKeyboardAndInTheLabel) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"abcdefg", "abcdefg"},
      {"abcdefgh", "abcdefg"},
      {"あいうえおかきく", "あいうえおかき"},
      {"ab😀cdefg", "ab😀cde"},   // the emoji takes two units
      {"abcdef😀", "abcdef"},     // half of it would not fit
  };
  Press("U/Canvas/Short");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // One keyboard serves all cases, so its text is emptied before the next one is typed.
    utage->keyboard->text.clear();
    utage->keyboard->Type(c.typed);
    frames(1);
    EXPECT_EQ(utage->keyboard->text, c.kept);
    EXPECT_EQ(utage->text->text, c.kept);
    EXPECT_TRUE(Shown("U/Canvas/Short/Text"));
    EXPECT_FALSE(Shown("U/Canvas/Short/Placeholder"));
  }
  // The keyboard is submitted first so that its text no longer overwrites what is put into the
  // label directly. The limit then has to hold for the label by itself.
  utage->keyboard->Submit();
  utage->text->text = "0123456789";  // set by other means: cut after the frame
  frames(1);
  EXPECT_EQ(utage->text->text, "0123456");
  utage->text->text.clear();
  frames(1);
  EXPECT_FALSE(Shown("U/Canvas/Short/Text"));
  EXPECT_TRUE(Shown("U/Canvas/Short/Placeholder"));
}

// Length and CutTo must agree on what one unit is, also for broken UTF-8. CutTo keeps whole
// characters while they fit: "😀a" cut to 1 becomes empty, as the emoji needs two units. A text
// already within the limit stays as it is, and broken bytes are counted as their replacements
// would be but remain unchanged in the string.
TEST(TextUnitsTest, CountsAndCutsIn16BitUnitsNeverInsideACharacter) {
  struct Case {
    std::string text;
    size_t length;
    size_t cutTo;
    std::string cut;
  } cases[] = {
      {"", 0, 7, ""},
      {"hello", 5, 3, "hel"},
      {"あいう", 3, 2, "あい"},
      {"😀a", 3, 1, ""},
      {"😀a", 3, 2, "😀"},
      {"é😀", 3, 3, "é😀"},
      {"a\xff" "b", 3, 2, "a\xff"},        // a stray byte is one unit
      {"\xe3\x81", 1, 1, "\xe3\x81"},      // a cut-off sequence: one unit, as its U+FFFD
      {"\xe3\x81" "a\xf0\x9f", 3, 2, "\xe3\x81" "a"},
      {"\xed\xa0\x80", 3, 2, "\xed\xa0"},  // a surrogate: one unit per byte, as each is replaced
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextUnits::Length(c.text), c.length) << c.text;
    // CutTo changes its argument in place, so it works on a copy and the case's text stays intact
    // for the failure message.
    std::string s = c.text;
    TextUnits::CutTo(s, c.cutTo);
    EXPECT_EQ(s, c.cut) << c.text;
  }
}
