// Pointer events: hit testing, the event system switch, clicks, drags taken over by a scroll
// view, event triggers and button listeners.
#include "platform/core/input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "ui_fixture.h"

using namespace al;
using uitest::Log;
using uitest::UiObject;
using Strings = std::vector<std::string>;

namespace {

// A scene with a ClickButton must hold this object too, because the button's binding looks it up
// by the name "Receiver".
const char* kReceiver = R"({"name": "Receiver", "components": [{"type": "BindingTarget"}]})";

// The binding passes the length of the button's name, so a click on "Btn" logs "HitWith 3".
std::string ClickButton(const std::string& name, float x, float y) {
  return UiObject(name, x, y, 200, 100,
                  R"({"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "Receiver", "component": "BindingTarget"}, "method": "HitWith", "argument": )" +
                      std::to_string(name.size()) + "}]}");
}

}  // namespace

class HitTest : public uitest::UiFixture {};

// The tap and the button stay put while each case changes what lies around them. A cover takes the
// tap without handling it, so a blocked click shows as an empty log.
TEST_F(HitTest, TopmostRaycastTargetTakesTheTap) {
  struct Case {
    const char* what;
    std::string before;  // roots before the button's canvas
    std::string under;   // canvas children before the button (drawn below it)
    std::string cover;   // canvas children after the button (drawn above it)
    std::string after;   // roots after the button's canvas
    bool clicked;
  };
  const std::string image = R"({"type": "Image"})";
  const std::string coverImage = UiObject("Cover", 0, 0, 400, 400, image);
  // Another canvas with a cover image over the button.
  auto canvas = [&](const std::string& name, int order, const std::string& canvasFields = "",
                    const std::string& extraComponents = "") {
    // Both optional strings are pasted behind existing JSON and must bring their own leading
    // comma. canvasFields lands inside the Canvas component, extraComponents after it in the
    // component list.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": )" +
           std::to_string(order) + canvasFields + "}" + extraComponents + R"(], "children": [)" + coverImage + "]}";
  };
  // The button's canvas names no sortingOrder. Order 5 covers it from earlier in the scene, -5
  // stays below it from later, and at 0 the two tie and the later canvas wins. The image beside
  // the tap point spans x 300 to 500, clear of the tap at 0.
  const Case cases[] = {
      {"an image drawn over the button", "", "", coverImage, "", false},
      {"a text drawn over the button", "", "", UiObject("Cover", 0, 0, 400, 400, R"({"type": "Text", "text": "x"})"), "", false},
      {"a clear image drawn over the button", "", "", UiObject("Cover", 0, 0, 400, 400, R"({"type": "Image", "color": [1, 1, 1, 0]})"), "", false},
      {"an image that is no raycast target", "", "", UiObject("Cover", 0, 0, 400, 400, R"({"type": "Image", "raycastTarget": false})"), "", true},
      {"a disabled image", "", "", UiObject("Cover", 0, 0, 400, 400, R"({"type": "Image", "enabled": false})"), "", true},
      {"an inactive object", "", "", UiObject("Cover", 0, 0, 400, 400, image, "", R"("active": false, )"), "", true},
      {"a canvas group that lets the pointer through", "", "",
       UiObject("Group", 0, 0, 400, 400, R"({"type": "CanvasGroup", "blocksRaycasts": false})", coverImage), "", true},
      {"an image drawn under the button", "", coverImage, "", "", true},
      {"an image beside the tap point", "", "", UiObject("Cover", 400, 0, 200, 200, image), "", true},
      {"a canvas sorted above, earlier in the scene", canvas("Top", 5), "", "", "", false},
      {"a canvas sorted below, later in the scene", "", "", "", canvas("Low", -5), true},
      {"a later canvas of the same order", "", "", "", canvas("Same", 0), false},
      {"a later canvas whose raycaster is off", "", "", "", canvas("Off", 0, "", R"(, {"type": "GraphicRaycaster", "enabled": false})"), true},
      {"a later canvas that is disabled", "", "", "", canvas("Off", 0, R"(, "enabled": false)"), true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework has already run SetUp for the first case. Later cases rely on the rebuild
    // for an empty log as well: the loop does not clear it, so a leftover "HitWith 3" would fail
    // the next case.
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    // Position decides the result: later children draw on top, so under precedes the button and
    // cover follows it, and before and after stand on either side of the whole canvas. A comma is
    // added only beside a part that is not empty, which keeps the JSON valid.
    files["scenes/Ui.json"] = std::string(R"({"objects": [)") + kReceiver + "," +
                              R"({"name": "EventSystem", "components": [{"type": "EventSystem"}]},)" +
                              (c.before.empty() ? "" : c.before + ",") +
                              R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [)" +
                              (c.under.empty() ? "" : c.under + ",") + ClickButton("Btn", 0, 0) +
                              (c.cover.empty() ? "" : "," + c.cover) + "]}" + (c.after.empty() ? "" : "," + c.after) + "]}";
    ASSERT_TRUE(engine->openFirstScene("Ui")) << engine->failure();
    Tap(Screen(0, 0));
    EXPECT_EQ(Log(), c.clicked ? Strings{"HitWith 3"} : Strings{});
  }
}

TEST_F(HitTest, LocatorGivesTheScreenCentreOfUiObjects) {
  OpenCanvasScene(UiObject("Mid", 100, -50, 200, 100) + "," + UiObject("Corner", 60, -40, 120, 80));
  // Anchor the corner object to the top left of the canvas.
  auto* corner = Comp<RectTransform>("Canvas/Corner");
  // With both anchors at the top left, the unchanged offset (60, -40) counts from that corner, and
  // as screen y grows downwards the centre lands at (60, 40). No frame runs in between, so the new
  // anchors must count at once.
  corner->setAnchorMin({0, 1});
  corner->setAnchorMax({0, 1});
  Vec2 p;
  ASSERT_TRUE(Input::ScreenPointOf(Obj("Canvas/Mid"), p));
  EXPECT_EQ(p, Screen(100, -50));
  ASSERT_TRUE(Input::ScreenPointOf(Obj("Canvas/Corner"), p));
  EXPECT_EQ(p, Vec2(60, 40));
}

class EventSystemSwitch : public uitest::UiFixture {};

TEST_F(EventSystemSwitch, NoControlReceivesPointerEventsWhileItIsInactive) {
  OpenCanvasScene(ClickButton("Btn", 0, 0), kReceiver);
  GameObject* es = Obj("EventSystem");
  es->SetActive(false);
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), Strings{});
  es->SetActive(true);
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), Strings{"HitWith 3"});

  // A press under way when input is switched off is forgotten: its release clicks nothing.
  Log().clear();
  Push(PointerInput::Phase::Down, Screen(0, 0));
  // The press needs a frame of its own, or the switch would come before it was handled. The next
  // frame then passes with the event system inactive.
  frames(1);
  es->SetActive(false);
  frames(1);
  es->SetActive(true);
  Push(PointerInput::Phase::Up, Screen(0, 0));
  frames(1);
  EXPECT_EQ(Log(), Strings{});
  EXPECT_EQ(EventSystem::current(), es->GetComponent<EventSystem>());
}

TEST_F(EventSystemSwitch, WithoutAnyEventSystemNothingIsDelivered) {
  // The scene is written out by hand because OpenCanvasScene brings an EventSystem with it.
  files["scenes/Ui.json"] = std::string(R"({"objects": [)") + kReceiver + "," +
                            R"({"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
                            ClickButton("Btn", 0, 0) + "]}]}";
  ASSERT_TRUE(engine->openFirstScene("Ui"));
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), Strings{});
  EXPECT_EQ(EventSystem::current(), nullptr);
}

// A and B lie apart, so a point is over one of them or neither. Parent has a probe but no graphic,
// and Child a graphic but no probe, so a press there hits one object and is handled by the other.
class Clicks : public uitest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    OpenCanvasScene(UiObject("A", -300, 0, 200, 200, R"({"type": "Image"}, {"type": "PointerProbe", "label": "A"})") +
                    "," + UiObject("B", 300, 0, 200, 200, R"({"type": "Image"}, {"type": "PointerProbe", "label": "B"})") +
                    "," +
                    UiObject("Parent", 0, 500, 300, 300, R"({"type": "PointerProbe", "label": "P"})",
                             UiObject("Child", 0, 0, 100, 100, R"({"type": "Image"})")));
  }
};

TEST_F(Clicks, ClickOnlyWhenReleasedOverThePressedObject) {
  using P = PointerInput::Phase;
  struct Step {
    P phase;
    Vec2 at;
  };
  const Vec2 a = Screen(-300, 0), b = Screen(300, 0), empty = Screen(0, -600);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Strings log;
  };
  // The up goes to the object that took the down, wherever the pointer is by then: released over
  // B, A still gets Up but no Click, and B gets nothing. A press begun on nothing belongs to no
  // object, so moving onto A before the release logs nothing.
  const Case cases[] = {
      {"down and up on A", {{P::Down, a}, {P::Up, a}}, {"A:Down", "A:Up", "A:Click"}},
      {"down on A, up on B", {{P::Down, a}, {P::Move, b}, {P::Up, b}}, {"A:Down", "A:Up"}},
      {"down on A, out and back", {{P::Down, a}, {P::Move, b}, {P::Move, a}, {P::Up, a}}, {"A:Down", "A:Up", "A:Click"}},
      {"down on nothing, up on A", {{P::Down, empty}, {P::Move, a}, {P::Up, a}}, {}},
      {"down and up in one frame", {{P::Down, a}, {P::Up, a}}, {"A:Down", "A:Up", "A:Click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    // The label itself selects the timing: a row whose text contains "one frame" queues its events
    // together, so rewording that label changes what the row tests.
    bool oneFrame = std::string(c.what).find("one frame") != std::string::npos;
    for (const Step& s : c.steps) {
      Push(s.phase, s.at);
      if (!oneFrame) frames(1);
    }
    // Delivers the queued down and up of the one-frame row. For the other rows it is a frame
    // without input, which must add nothing to the log.
    frames(1);
    EXPECT_EQ(Log(), c.log);
  }
}

TEST_F(Clicks, DownGoesToTheFirstHandlerAboveTheHitObject) {
  // The tap hits Child, which handles nothing, so the event climbs to Parent. The probe still sees
  // Child as the object hit, while the selection goes to Parent.
  Tap(Screen(0, 500));
  EXPECT_EQ(Log(), (Strings{"P:Down", "P:Up", "P:Click"}));
  EXPECT_EQ(Comp<uitest::PointerProbe>("Canvas/Parent")->lastDownHit.get(), Obj("Canvas/Parent/Child"));
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), Obj("Canvas/Parent"));
  // A press on nothing clears the selection.
  Tap(Screen(0, -600));
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

class Drags : public uitest::UiFixture {
 protected:
  // A horizontal scroll view 600 wide over content 1800 wide, with a button and a probe
  // on the content.
  void OpenScroll(const std::string& itemComponents) {
    OpenCanvasScene(
        UiObject("View", 0, 0, 600, 400,
                 R"({"type": "Image"}, {"type": "ScrollRect", "content": {"ref": "./Content"}, "vertical": false, "inertia": false})",
                 UiObject("Content", 600, 0, 1800, 400, "",
                          UiObject("Item", -600, 0, 200, 200, R"({"type": "Image"}, )" + itemComponents))),
        kReceiver);
    frames(1);
  }
  float ContentX() { return Comp<RectTransform>("Canvas/View/Content")->anchoredPosition().x; }
};

TEST_F(Drags, ADragThatStartsOnAnItemMovesTheScrollViewAndClicksNothing) {
  OpenScroll(R"({"type": "PointerProbe", "label": "Item"})");
  // Content goes from 600 to 300 and carries the item along, so the pointer is still over the item
  // at the end. The click is missing because the scroll view took the press, not because the
  // pointer left.
  Drag(Screen(0, 0), Screen(-300, 0), 10);  // from the item's centre, 300 to the left
  EXPECT_FLOAT_EQ(ContentX(), 300);         // the content followed the finger exactly
  EXPECT_EQ(Log(), (Strings{"Item:Down", "Item:Up"}));

  // A wobble under the drag threshold still clicks the item.
  Log().clear();
  Vec2 at;
  // The item now sits at -600 + 300 = -300, so the next press is aimed at its current place.
  ASSERT_TRUE(Input::ScreenPointOf(Obj("Canvas/View/Content/Item"), at));
  EXPECT_EQ(at, Screen(-300, 0));
  Drag(at, at + Vec2(5, 0), 2);
  EXPECT_EQ(Log(), (Strings{"Item:Down", "Item:Up", "Item:Click"}));
  EXPECT_FLOAT_EQ(ContentX(), 300);
}

TEST_F(Drags, AButtonInAScrollViewIsReleasedWhenTheDragTakesOver) {
  OpenScroll(R"({"type": "Button", "onClick": [{"target": {"ref": "Receiver", "component": "BindingTarget"}, "method": "Hit"}]})");
  auto* image = Comp<Image>("Canvas/View/Content/Item");
  Vec2 at;
  ASSERT_TRUE(Input::ScreenPointOf(image->gameObject(), at));
  Push(PointerInput::Phase::Down, at);
  frames(1);
  EXPECT_EQ(image->stateTint(), Comp<Button>("Canvas/View/Content/Item")->pressedColor);
  Push(PointerInput::Phase::Move, at + Vec2(-100, 0));
  frames(1);
  // The tint is back to white while the pointer is still down: the takeover ends the press at the
  // move and does not wait for the up.
  EXPECT_EQ(image->stateTint(), Color(1, 1, 1, 1));
  Push(PointerInput::Phase::Up, at + Vec2(0, 0));
  frames(1);
  EXPECT_EQ(Log(), Strings{});
  // A new press clicks again, so the takeover ended only the press it interrupted.
  Tap(at + Vec2(-100, 0));
  EXPECT_EQ(Log(), Strings{"Hit"});
}

class Triggers : public uitest::UiFixture {};

TEST_F(Triggers, SceneEntriesAndCodeEntriesRunInListOrder) {
  OpenCanvasScene(UiObject("Lock", 0, 0, 200, 200,
                           R"({"type": "Image"}, {"type": "EventTrigger", "triggers": [{"eventID": "PointerClick", "callback": [{"target": {"ref": "Receiver", "component": "BindingTarget"}, "method": "HitWith", "argument": 3}]}]})"),
                  kReceiver);
  auto* trigger = Comp<EventTrigger>("Canvas/Lock");
  trigger->AddListener(EventTriggerType::PointerDown, [](PointerEventData&) { Log().push_back("down"); });
  trigger->AddListener(EventTriggerType::PointerUp, [](PointerEventData&) { Log().push_back("up"); });
  // An entry built by hand joins the same list as those from the scene. The scene's PointerClick
  // entry stands first, so "HitWith 3" is logged before this one's line.
  EventTrigger::Entry click;
  click.eventID = EventTriggerType::PointerClick;
  click.callback.AddListener([](PointerEventData& d) { Log().push_back("click at " + std::to_string(int(d.position.x))); });
  trigger->triggers.push_back(click);
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), (Strings{"down", "up", "HitWith 3", "click at 540"}));

  // A callback that adds entries while it runs leaves the running event intact.
  Log().clear();
  trigger->AddListener(EventTriggerType::PointerDown, [trigger](PointerEventData&) {
    // Eight additions can make a growing list move its storage while the down event is still
    // walking it. The new callbacks are empty, so the log must match that of the first tap.
    for (int i = 0; i < 8; ++i) trigger->AddListener(EventTriggerType::PointerUp, [](PointerEventData&) {});
  });
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), (Strings{"down", "up", "HitWith 3", "click at 540"}));
}

TEST_F(Triggers, ATriggerWithoutDragEntriesLetsItsScrollViewHaveTheDrags) {
  OpenCanvasScene(UiObject(
      "View", 0, 0, 600, 400, R"({"type": "Image"}, {"type": "ScrollRect", "content": {"ref": "./Content"}, "vertical": false, "inertia": false})",
      UiObject("Content", 600, 0, 1800, 400, "",
               UiObject("Item", -600, 0, 200, 200, R"({"type": "Image"}, {"type": "EventTrigger"})"))));
  auto* trigger = Comp<EventTrigger>("Canvas/View/Content/Item");
  trigger->AddListener(EventTriggerType::PointerClick, [](PointerEventData&) { Log().push_back("click"); });
  frames(1);
  // Content moves from 600 to 400, so a click entry alone does not make the trigger a drag
  // handler. The click is lost to the drag, as with other items in a scroll view.
  Drag(Screen(0, 0), Screen(-200, 0), 5);
  EXPECT_FLOAT_EQ(Comp<RectTransform>("Canvas/View/Content")->anchoredPosition().x, 400);
  EXPECT_EQ(Log(), Strings{});

  // With a drag entry the trigger keeps the drag for itself.
  trigger->AddListener(EventTriggerType::Drag, [](PointerEventData&) { Log().push_back("drag"); });
  // The item's centre is now at -600 + 400 = -200, where this drag starts. The release at -150 is
  // still over the item, which spans -300 to -100, and as the scroll view did not take the press,
  // the click follows the two drag lines.
  Drag(Screen(-200, 0), Screen(-150, 0), 2);
  EXPECT_FLOAT_EQ(Comp<RectTransform>("Canvas/View/Content")->anchoredPosition().x, 400);
  EXPECT_EQ(Log(), (Strings{"drag", "drag", "click"}));
}

class Buttons : public uitest::UiFixture {};

TEST_F(Buttons, CodeListenersComeAndGoWhileSceneBindingsStay) {
  OpenCanvasScene(ClickButton("Btn", 0, 0), kReceiver);
  auto* button = Comp<Button>("Canvas/Btn");
  auto first = button->onClick.AddListener([] { Log().push_back("first"); });
  button->onClick.AddListener([button] {
    Log().push_back("second");
    button->onClick.AddListener([] { Log().push_back("late"); });  // runs from the next click on
  });
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), (Strings{"HitWith 3", "first", "second"}));
  Log().clear();
  // The next click runs the "late" listener added by the first click and adds another, which has
  // to wait its turn, so "late" is logged once.
  button->onClick.RemoveListener(first);
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), (Strings{"HitWith 3", "second", "late"}));
  Log().clear();
  button->onClick.RemoveAllListeners();
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), Strings{"HitWith 3"});
}

TEST_F(Buttons, AButtonThatIsNotInteractableStillCatchesThePointer) {
  // The probe on the group is the witness: if the button let the tap climb to its parent, a "G:"
  // line would appear. An empty log shows that the button neither clicked nor passed the event on.
  OpenCanvasScene(UiObject("Group", 0, 0, 600, 600, R"({"type": "CanvasGroup"}, {"type": "PointerProbe", "label": "G"})",
                           ClickButton("Btn", 0, 0)),
                  kReceiver);
  auto* button = Comp<Button>("Canvas/Group/Btn");
  button->interactable = false;
  Tap(Screen(0, 0));
  frames(1);
  EXPECT_EQ(Log(), Strings{});
  EXPECT_EQ(Comp<Image>("Canvas/Group/Btn")->stateTint(), button->disabledColor);
  // Now only the group is switched off, which must block the click just as the button's own flag
  // did.
  button->interactable = true;
  Comp<CanvasGroup>("Canvas/Group")->interactable = false;
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), Strings{});
  Comp<CanvasGroup>("Canvas/Group")->interactable = true;
  Tap(Screen(0, 0));
  EXPECT_EQ(Log(), Strings{"HitWith 3"});
}

TEST_F(Buttons, ACopyKeepsItsBindingsRedirectedIntoTheCopyButNotTheCodeListeners) {
  OpenCanvasScene(UiObject("Panel", 0, 0, 400, 400, R"({"type": "BindingTarget"})",
                           UiObject("Btn", 0, 0, 200, 100,
                                    R"({"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "Canvas/Panel", "component": "BindingTarget"}, "method": "Picked", "argument": {"ref": "Canvas/Panel"}}]})")));
  Comp<Button>("Canvas/Panel/Btn")->onClick.AddListener([] { Log().push_back("listener"); });
  GameObject* copy = Instantiate(Obj("Canvas/Panel"), Obj("Canvas"));
  // The new name tells the two panels apart, so "Picked Panel" can only mean the original.
  copy->setName("Copy");
  auto* copyButton = copy->Find("Btn")->GetComponent<Button>();
  ASSERT_EQ(copyButton->onClick.bindings.size(), 1u);
  EXPECT_EQ(copyButton->onClick.bindings[0].target.get(), copy->GetComponent<uitest::BindingTarget>());
  EXPECT_EQ(copyButton->onClick.listenerCount(), 0);
  // Press needs no pointer or frame. The log must also lack "listener", which was added to the
  // original button only.
  copyButton->Press();
  EXPECT_EQ(Log(), Strings{"Picked Panel"});  // an argument is a value: it is not redirected
}
