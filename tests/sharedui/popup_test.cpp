// The message popup of the app's content: what a message shows, that it holds every press
// until a button is pressed, the sounds and callbacks of its buttons, and a second message
// asked for while one shows.
#include "sharedui_fixture.h"
#include "ui/popup_message_utils.h"

using namespace al;

namespace {
// This goes into the scene as a root of its own, beside the canvas, which is why `kRoot` starts at
// "U/PopupMessage" and not below "U/Canvas".
const char* kPopup = R"({"name": "PopupMessage", "prefab": "shared_ui/PopupMessage"})";
// The button sits 800 units below the canvas centre, clear of the popup's window, so a press on it
// tests the area around the window.
const char* kBehind = R"({"name": "Behind", "components": [{"type": "RectTransform", "anchoredPosition": [0, -800],
  "sizeDelta": [400, 200]}, {"type": "Image"}, {"type": "Button"}]})";
const std::string kRoot = "U/PopupMessage";
const std::string kButtons = kRoot + "/PopupCanvas/Window/Buttons";
}  // namespace

class Popup : public test::SharedUiFixture {
 protected:
  // Every test starts here, since the object lookups need scene "U" to be loaded. The listener
  // counts the presses that get through to the button behind the popup, so `behindClicks` shows
  // whether the popup blocks them.
  PopupMessageUtils* OpenPopup() {
    Open(kBehind, kPopup);
    Comp<Button>("U/Canvas/Behind")->onClick.AddListener([this] { ++behindClicks; });
    return PopupMessageUtils::Instance();
  }
  // Reads the canvas's own flag, so this tells what the popup did to the canvas itself, whatever
  // the state of its parents. The camera is a separate object and is checked on its own.
  bool Showing() { return Obj(kRoot + "/PopupCanvas")->activeSelf(); }
  bool CameraShown() { return Obj(kRoot + "/PopupCamera")->activeSelf(); }
  bool Shown(const std::string& path) { return Obj(path)->activeSelf(); }

  int behindClicks = 0;
  int cancels = 0;
  int confirms = 0;
  // Both callbacks capture the fixture and only count, so a test can tell which button answered
  // and how often.
  PopupMessageUtils::Callback cancel = [this] { ++cancels; };
  PopupMessageUtils::Callback confirm = [this] { ++confirms; };
};

TEST_F(Popup, FindsItsLabelsAndButtonsAndStartsHidden) {
  PopupMessageUtils* p = OpenPopup();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->titleText->gameObject(), Obj(kRoot + "/PopupCanvas/Window/Title/Text"));
  EXPECT_EQ(p->contentText->gameObject(), Obj(kRoot + "/PopupCanvas/Window/Content/Text"));
  EXPECT_EQ(p->cancelButton->gameObject(), Obj(kButtons + "/Cancel"));
  EXPECT_EQ(p->cancelButtonText->gameObject(), Obj(kButtons + "/Cancel/Text"));
  EXPECT_EQ(p->confirmButton->gameObject(), Obj(kButtons + "/Confirm"));
  EXPECT_EQ(p->confirmButtonText->gameObject(), Obj(kButtons + "/Confirm/Text"));
  EXPECT_EQ(p->type, MessagePopupType::TwoButton);
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(CameraShown());
  Press("U/Canvas/Behind");
  EXPECT_EQ(behindClicks, 1);  // nothing covers the screen while it is hidden
}

TEST_F(Popup, AMessageHoldsEveryPressUntilItsConfirmButtonPlaysYesHidesAndCallsBack) {
  PopupMessageUtils* p = OpenPopup();
  // The content comes before the title, and each label is followed by its callback: cancel first,
  // then confirm.
  p->SetPopupMessage(MessagePopupType::TwoButton, "うちゅうじんを よびますか？", "おしらせ", "いいえ", cancel, "はい",
                     confirm);
  EXPECT_TRUE(Showing());
  EXPECT_TRUE(CameraShown());
  EXPECT_EQ(p->titleText->text, "おしらせ");
  EXPECT_EQ(p->contentText->text, "うちゅうじんを よびますか？");
  EXPECT_EQ(p->cancelButtonText->text, "いいえ");
  EXPECT_EQ(p->confirmButtonText->text, "はい");
  EXPECT_TRUE(Shown(kButtons + "/Cancel"));
  EXPECT_TRUE(Shown(kButtons + "/Confirm"));

  Press("U/Canvas/Behind");  // on the dimmed screen around the window
  // A press inside the window but off the buttons must neither close the popup nor make a sound.
  Press(kRoot + "/PopupCanvas/Window/Content");
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Count("audio.play"), 0);

  Press(kButtons + "/Confirm");
  // The total is checked before the named sound: one play in all, and that one SE_Yes, leaves no
  // room for a second sound.
  ASSERT_EQ(Count("audio.play"), 1);
  EXPECT_EQ(Count("audio.play U/Sound sound_manager/SE_Yes"), 1);
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(CameraShown());
  EXPECT_EQ(confirms, 1);
  EXPECT_EQ(cancels, 0);
  // The same press that was held back above now arrives, so it was the popup that stopped it and
  // not the button's place on the screen.
  Press("U/Canvas/Behind");
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(Popup, TheTypeDecidesTheButtonsAndTheCancelButtonPlaysNo) {
  struct Case {
    MessagePopupType type;
    bool cancelShown, confirmShown;
  } cases[] = {
      {MessagePopupType::CancelButton, true, false},
      {MessagePopupType::ConfirmButton, false, true},
      {MessagePopupType::TwoButton, true, true},
      {static_cast<MessagePopupType>(7), true, true},  // another value leaves them as they were
      {MessagePopupType::ConfirmButton, false, true},
      {static_cast<MessagePopupType>(-1), false, true},
  };
  PopupMessageUtils* p = OpenPopup();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    p->SetPopupMessage(c.type, "?", "", "No", nullptr, "Yes", nullptr);
    EXPECT_EQ(p->type, c.type);
    EXPECT_EQ(Shown(kButtons + "/Cancel"), c.cancelShown);
    EXPECT_EQ(Shown(kButtons + "/Confirm"), c.confirmShown);
    EXPECT_EQ(p->cancelButtonText->text, "No");  // both labels are set either way
    EXPECT_EQ(p->confirmButtonText->text, "Yes");
    // Hides the popup before the next row. A message asked for while one shows is refused, so
    // without this the next type and labels would not be taken. Calling the handler directly also
    // works in the row whose confirm button is hidden.
    p->OnClickConfirmButton();
  }

  // The loop closed its messages through the confirm handler only, so the one SE_No counted below
  // belongs to this press.
  p->SetPopupMessage(MessagePopupType::CancelButton, "?", "", "No", cancel, "Yes", confirm);
  Press(kButtons + "/Cancel");
  EXPECT_FALSE(Showing());
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(confirms, 0);
  EXPECT_EQ(Count("audio.play U/Sound sound_manager/SE_No"), 1);
}

TEST_F(Popup, AnEmptyTitleHidesTheTitleBlockUntilAMessageBringsOne) {
  PopupMessageUtils* p = OpenPopup();
  const std::string title = kRoot + "/PopupCanvas/Window/Title";
  p->SetPopupMessage(MessagePopupType::ConfirmButton, "a", "", "", nullptr, "OK", nullptr);
  EXPECT_FALSE(Shown(title));
  // The first message has to be closed, or the second would be turned away and the title block
  // would stay hidden.
  p->OnClickConfirmButton();
  p->SetPopupMessage(MessagePopupType::ConfirmButton, "b", "Hello", "", nullptr, "OK", nullptr);
  EXPECT_TRUE(Shown(title));
  EXPECT_EQ(p->titleText->text, "Hello");
}

TEST_F(Popup, AMessageAskedForWhileOneShowsHidesItAndRunsOnlyItsOwnCancelCallback) {
  PopupMessageUtils* p = OpenPopup();
  p->SetPopupMessage(MessagePopupType::TwoButton, "first", "One", "No", cancel, "Yes", confirm);
  int secondCancels = 0, secondConfirms = 0;
  // The refused message is answered at once: its cancel callback has run by the time the call
  // returns, before another frame. The caller thus learns that its question was not asked.
  p->SetPopupMessage(
      MessagePopupType::ConfirmButton, "second", "Two", "-", [&] { ++secondCancels; }, "OK", [&] { ++secondConfirms; });
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(CameraShown());
  EXPECT_EQ(secondCancels, 1);
  // The counters only go up, so a sum of zero means that none of the three ran. The first message
  // is closed without either of its callbacks.
  EXPECT_EQ(cancels + confirms + secondConfirms, 0);
  EXPECT_EQ(p->contentText->text, "first");
  EXPECT_EQ(p->type, MessagePopupType::TwoButton);
  // A frame passes before the sounds are counted, so that one started late would be seen too.
  frames(1);
  EXPECT_EQ(Count("audio.play"), 0);
  // Without a cancel callback the popup just hides.
  p->SetPopupMessage(MessagePopupType::TwoButton, "third", "", "", nullptr, "", nullptr);
  // The refused message is the one whose cancel callback counts, and here it is null, so the call
  // must cope with having nothing to run.
  p->SetPopupMessage(MessagePopupType::TwoButton, "fourth", "", "", nullptr, "", nullptr);
  EXPECT_FALSE(Showing());
}

TEST_F(Popup, ButtonsWithoutCallbacksStillSoundAndHideAndACallbackMayShowTheNextMessage) {
  PopupMessageUtils* p = OpenPopup();
  p->SetPopupMessage(MessagePopupType::TwoButton, "x", "", "", nullptr, "", nullptr);
  Press(kButtons + "/Cancel");
  EXPECT_FALSE(Showing());
  EXPECT_EQ(Count("sound_manager/SE_No"), 1);

  // "Really?" then "Done!": the confirm callback replaces the callbacks it was stored with.
  p->SetPopupMessage(MessagePopupType::TwoButton, "Really?", "", "No", nullptr, "Yes", [&] {
    p->SetPopupMessage(MessagePopupType::ConfirmButton, "Done!", "", "", nullptr, "OK", confirm);
  });
  Press(kButtons + "/Confirm");
  EXPECT_TRUE(Showing());
  EXPECT_EQ(p->contentText->text, "Done!");
  Press(kButtons + "/Confirm");
  EXPECT_FALSE(Showing());
  // The second press runs the callback stored by "Done!". Had the old one stayed, "Done!" would
  // have come up again and `confirms` would still be 0.
  EXPECT_EQ(confirms, 1);
  EXPECT_EQ(Count("sound_manager/SE_Yes"), 2);
}

TEST_F(Popup, ItsClickHandlersComeAndGoWithPopupEventListener) {
  PopupMessageUtils* p = OpenPopup();
  // Takes the handlers off both buttons. The message can still be shown, but its buttons can no
  // longer close it.
  p->PopupEventListener(false);
  p->SetPopupMessage(MessagePopupType::TwoButton, "x", "", "", cancel, "", confirm);
  Press(kButtons + "/Confirm");
  Press(kButtons + "/Cancel");
  EXPECT_TRUE(Showing());
  EXPECT_EQ(cancels + confirms, 0);
  // The message shown in the meantime keeps its callbacks, so the next press answers it. A count
  // of exactly one also shows that the handler was not added twice.
  p->PopupEventListener(true);
  Press(kButtons + "/Confirm");
  EXPECT_FALSE(Showing());
  EXPECT_EQ(confirms, 1);
}
