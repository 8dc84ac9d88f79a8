// What the headless runner's `print` and `call` and the scene files reach through the
// registry.
#include "platform/ui/button.h"
#include "platform/ui/carousel.h"
#include "platform/ui/scroll_rect.h"
#include "ui_fixture.h"

using namespace al;
using uitest::UiObject;

namespace {

// Looks the field up by name in the component's class info and formats its value. An unknown name
// comes back as text, so a failed comparison shows which field was missing.
std::string Print(Component* c, const std::string& field) {
  const FieldInfo* f = c->classInfo()->findField(field);
  return f ? f->get(c).format() : "no field " + field;
}

}  // namespace

class Registration : public uitest::UiFixture {};

TEST_F(Registration, ControlStateReadsAsTheRunnerPrintsIt) {
  OpenCanvasScene(
      UiObject("Group", 0, 0, 1000, 500, R"({"type": "CanvasGroup", "alpha": 0.5})",
               UiObject("Btn", 0, 0, 200, 100, R"({"type": "Image", "color": "#ff000080"}, {"type": "Button", "interactable": false})",
                        UiObject("Label", 0, 0, 200, 100, R"({"type": "Text", "text": "Back \"1\""})")) +
                   "," +
                   UiObject("View", 0, 0, 1000, 500, R"({"type": "ScrollRect", "content": {"ref": "./Content"}})",
                            UiObject("Content", 1000, -500, 3000, 1500))));
  frames(1);
  EXPECT_EQ(Print(Comp<Button>("Canvas/Group/Btn"), "interactable"), "false");
  // The scene gives the colour as #ff000080: ff becomes 1, and 80 is 128 / 255 = 0.5019608.
  EXPECT_EQ(Print(Comp<Image>("Canvas/Group/Btn"), "color"), "(1, 0, 0, 0.5019608)");
  EXPECT_EQ(Print(Comp<Text>("Canvas/Group/Btn/Label"), "text"), R"("Back \"1\"")");
  EXPECT_EQ(Print(Comp<CanvasGroup>("Canvas/Group"), "alpha"), "0.5");
  // Content of 3000 x 1500 at (1000, -500) shares its left edge, -500, and its top edge, 250, with
  // the view. That reads as x 0 and y 1, since y counts from the bottom.
  EXPECT_EQ(Print(Comp<ScrollRect>("Canvas/Group/View"), "normalizedPosition"), "(0, 1)");
  EXPECT_EQ(Print(Comp<RectTransform>("Canvas/Group/Btn"), "anchoredPosition"), "(0, 0)");
  EXPECT_EQ(Print(EventSystem::current(), "currentSelectedGameObject"), "none");

  // Setting through the registry behaves as setting in code.
  std::string err;
  ScrollRect* scroll = Comp<ScrollRect>("Canvas/Group/View");
  // Asks for the middle across and the bottom edge. The value is read back without a frame in
  // between, so the change must take effect at once.
  ASSERT_TRUE(scroll->classInfo()->findField("normalizedPosition")->set(scroll, Value::vec2({0.5f, 0}), err)) << err;
  EXPECT_EQ(Print(scroll, "normalizedPosition"), "(0.5, 0)");
  // The button is not interactable, yet the call by name still has to succeed.
  EXPECT_TRUE(InvokeMethod(Comp<Button>("Canvas/Group/Btn"), "Press", {}));
}

TEST_F(Registration, BadBindingsFailTheSceneWithTheirPlace) {
  files["scenes/Bad.json"] = R"({"objects": [{"name": "B", "components": [{"type": "Button",
      "onClick": [{"target": {"ref": "Nowhere"}, "method": "Hit"}]}]}]})";
  EXPECT_FALSE(engine->openFirstScene("Bad"));
  // The message must lead from the object through component and field to the failing key, with
  // list items counted from 0.
  EXPECT_NE(engine->failure().find("B: Button.onClick: item 0: target: dangling reference"), std::string::npos)
      << engine->failure();
}
