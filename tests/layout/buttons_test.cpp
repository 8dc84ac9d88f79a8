// Every screen on every shape and in both languages: each button that is shown lies inside
// the screen and is what a finger at its centre reaches, not a picture over it.
#include <gtest/gtest.h>

#include "layout/app_on_shape.h"
#include "platform/ui/button.h"
#include "platform/ui/carousel.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"

namespace {

using layouttest::Box;

class Buttons : public layouttest::AppOnShape {
 protected:
  // The controls a finger can press on the loaded screen: buttons and pointer triggers that
  // are shown. Content that scrolls is reached by scrolling it: a carousel's panels beside
  // the chosen one stand partly off the screen by design, so only its chosen panel counts,
  // and in a scroll view the controls wholly inside its viewport count.
  std::vector<al::GameObject*> Controls() {
    std::vector<al::GameObject*> out;
    auto add = [&](al::Component* c) {
      al::GameObject* o = c->gameObject();
      for (al::GameObject* p = o->parent(); p; p = p->parent()) {
        if (auto* carousel = p->GetComponent<al::Carousel>(); carousel && carousel->isActiveAndEnabled() && !IsChosen(*carousel, o))
          return;
        if (auto* scroll = p->GetComponent<al::ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
          Box view, box;
          al::GameObject* port = scroll->viewport ? scroll->viewport->gameObject() : p;
          if (!ScreenBox(port, view) || !ScreenBox(o, box) || !view.contains(box)) return;
        }
      }
      out.push_back(o);
    };
    for (al::Component* c : engine->findObjectsOfType(al::Button::StaticClass())) add(c);
    for (al::Component* c : engine->findObjectsOfType(al::EventTrigger::StaticClass())) add(c);
    return out;
  }
  static bool IsChosen(const al::Carousel& carousel, const al::GameObject* o);

  // The object a press at the point reaches: from the hit upwards, the first with a control.
  static al::GameObject* Receiver(al::Vec2 at) {
    for (al::GameObject* o = al::UiSystem::current()->Raycast(at); o; o = o->parent())
      if (o->GetComponent<al::Button>() || o->GetComponent<al::EventTrigger>()) return o;
    return nullptr;
  }

  void ExpectEveryControlReachable(const std::string& screen) {
    SCOPED_TRACE(screen);
    const Box whole{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    const auto controls = Controls();
    EXPECT_FALSE(controls.empty());
    for (al::GameObject* o : controls) {
      Box b;
      ASSERT_TRUE(ScreenBox(o, b)) << o->name();
      EXPECT_TRUE(whole.contains(b)) << o->name() << " at (" << b.left << ", " << b.top << ") - (" << b.right << ", "
                                     << b.bottom << ")";
      al::GameObject* got = Receiver({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      EXPECT_EQ(got, o) << o->name() << " is covered by " << (got ? got->name() : std::string("nothing"));
    }
  }
};

bool Buttons::IsChosen(const al::Carousel& carousel, const al::GameObject* o) {
  const al::GameObject* chosen = carousel.selectedElement();
  for (const al::GameObject* p = o; p; p = p->parent())
    if (p == chosen) return true;
  return false;
}

TEST_F(Buttons, EveryButtonOfEveryScreenIsOnTheScreenAndTakesItsPress) {
  for (const layouttest::Shape* s : {&layouttest::kPhone, &layouttest::kTallPhone, &layouttest::kTablet}) {
    for (const char* language : {"Japanese", "English"}) {
      SCOPED_TRACE(std::string(s->name) + ", " + language);
      Start(*s, language);
      ExpectEveryControlReachable("home");
      Show("Select");
      ExpectEveryControlReachable("stage select");
      for (int stage = 1; stage <= 3; ++stage) {
        Show("InGame", stage);
        ExpectEveryControlReachable("stage " + std::to_string(stage));
      }
      Show("About");
      ExpectEveryControlReachable("about");
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
