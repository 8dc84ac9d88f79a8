// The start of the app: the root context, its commands and the first loads.
#include "framework/root_context.h"
#include "framework/root_view.h"
#include "support/fixture.h"

using namespace al;

class Root : public test::EngineFixture {
 protected:
  // Plays frame 0 by hand: the scene is opened between beginFrame and update, so its objects get
  // their first update in the frame that loaded them.
  void start() {
    engine->beginFrame(1.0f / 60);
    ASSERT_TRUE(engine->openFirstScene("Root"));
    engine->update();
  }
  // Scene names in the engine's order, with the persistent scene in front.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (Scene* s : engine->loadedScenes()) out.push_back(s->name());
    return out;
  }
};

// The commands run in frame 0 and the loader issues both requests in frame 1, at 1/60 s, traced as
// 0.017. Title's Single load is what unloads Root; the RootContext stays because it lives under
// DontDestroyOnLoad.
TEST_F(Root, TitleThenHomeAreRequestedInOneFrameOneFrameAfterTheRootsFirstFrame) {
  start();
  frames(1);
  auto loads = traceLines("scene.");
  ASSERT_EQ(loads.size(), 4u);
  EXPECT_EQ(loads[0], "0 0.000 scene.load Root Single Load");
  EXPECT_EQ(loads[1], "1 0.017 scene.load Title Single Load");
  EXPECT_EQ(loads[2], "1 0.017 scene.unload Root");
  EXPECT_EQ(loads[3], "1 0.017 scene.load GameStart Additive Load");
  EXPECT_EQ(names(), (std::vector<std::string>{"DontDestroyOnLoad", "Title", "GameStart"}));
  ASSERT_NE(RootContext::Instance(), nullptr);
  EXPECT_EQ(RootContext::Instance()->gameObject()->path(), "DontDestroyOnLoad/RootContext");
  EXPECT_NE(RootContext::Instance()->view.get(), nullptr);
  // The switch is static and is off once the app has started. It is turned on again here, as at
  // the end of each test that calls start().
  EXPECT_FALSE(Debug::Enabled());
  Debug::SetEnabled(true);
}

// Unlike the second TestSingleton, whose object is destroyed too, this one loses the component
// alone, and its object ends up in the persistent scene.
TEST_F(Root, ASecondRootContextRemovesOnlyItsOwnComponent) {
  start();
  RootContext* first = RootContext::Instance();
  GameObject* other = engine->createObject("OtherRoot");
  other->AddComponent<RootContext>();
  frames(1);
  EXPECT_EQ(RootContext::Instance(), first);
  EXPECT_EQ(other->GetComponent<RootContext>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(other));
  EXPECT_EQ(other->scene()->name(), "DontDestroyOnLoad");
  Debug::SetEnabled(true);
}

TEST_F(Root, SelectedStageSurvivesSceneChanges) {
  start();
  RootContext::Instance()->service->selectedStageNum = 3;
  // The load goes out one frame after the command, so two frames carry it through before the next
  // command.
  RootContext::Instance()->loadGameStartCommand->Excute();
  frames(2);
  RootContext::Instance()->loadTitleCommand->Excute();
  frames(2);
  EXPECT_EQ(RootContext::Instance()->service->selectedStageNum, 3);
  Debug::SetEnabled(true);
}

TEST_F(Root, EventSystemSwitchChangesOnlyWhatDiffers) {
  start();
  RootView* view = RootContext::Instance()->view.get();
  ASSERT_NE(view, nullptr);
  GameObject* es = view->eventSystem.get();
  ASSERT_NE(es, nullptr);
  view->ActiveUIEventSystem(BoolToInt::True);  // already active: nothing
  EXPECT_TRUE(traceLines("active ").empty());
  view->ActiveUIEventSystem(BoolToInt::False);
  EXPECT_FALSE(es->activeSelf());
  view->ActiveUIEventSystem(static_cast<BoolToInt>(5));  // any non-zero counts as yes
  EXPECT_TRUE(es->activeSelf());
  // One line for switching off and one for switching on again; the first call, which changed
  // nothing, adds none.
  EXPECT_EQ(traceLines("active DontDestroyOnLoad/RootContext/EventSystem").size(), 2u);
  Debug::SetEnabled(true);
}
