// The scene loader: one frame of deferral, request order, callbacks and the async gate.
#include "framework/load_scene_helper.h"
#include "support/fixture.h"

using namespace al;

class Loader : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    files["scenes/Base.json"] = R"({"objects": [{"name": "L", "components": [{"type": "LoadSceneHelper"}]}]})";
    files["scenes/A.json"] = R"({"objects": [{"name": "A"}]})";
    files["scenes/B.json"] = R"({"objects": [{"name": "B"}]})";
    engine->beginFrame(1.0f / 60);
    ASSERT_TRUE(engine->openFirstScene("Base"));
    DontDestroyOnLoad(FindObjectOfType<LoadSceneHelper>()->gameObject());
    engine->update();  // frame 0
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (Scene* s : engine->loadedScenes()) out.push_back(s->name());
    return out;
  }
};

TEST_F(Loader, RequestsAreIssuedTogetherOneFrameLaterInRequestOrder) {
  LoadSceneHelper* l = LoadSceneHelper::Instance();
  EXPECT_TRUE(l->LoadScene("A", SceneLoadType::Load, SceneLoadModel::Single, nullptr));
  EXPECT_TRUE(l->LoadScene("B", SceneLoadType::Load, SceneLoadModel::Additive, nullptr));
  EXPECT_TRUE(traceLines("scene.load A").empty());
  frames(1);
  auto loads = traceLines("scene.load");
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[1], "1 0.017 scene.load A Single Load");
  EXPECT_EQ(loads[2], "1 0.017 scene.load B Additive Load");
  EXPECT_EQ(names(), (std::vector<std::string>{"DontDestroyOnLoad", "A", "B"}));
}

TEST_F(Loader, SynchronousCallbackRunsInTheIssuingFrameRightAfterTheLoad) {
  int64_t calledIn = -1;
  bool loadedWhenCalled = false;
  LoadSceneHelper::Instance()->LoadScene("A", SceneLoadType::Load, SceneLoadModel::Single, [&] {
    calledIn = engine->frameCount();
    loadedWhenCalled = engine->findScene("A") != nullptr;
  });
  frames(2);
  EXPECT_EQ(calledIn, 1);
  EXPECT_TRUE(loadedWhenCalled);
}

TEST_F(Loader, AnUnknownLoadTypeLoadsNothingAndCallsNothing) {
  bool called = false;
  LoadSceneHelper::Instance()->LoadScene("A", static_cast<SceneLoadType>(7), SceneLoadModel::Single,
                                         [&] { called = true; });
  frames(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(engine->findScene("A"), nullptr);
}

TEST_F(Loader, UnloadCallsItsCallbackAtOnce) {
  ASSERT_TRUE(engine->loadScene("A", LoadSceneMode::Additive));
  bool called = false;
  LoadSceneHelper::Instance()->UnloadScene("A", [&] {
    called = true;
    EXPECT_EQ(engine->findScene("A"), nullptr);
  });
  EXPECT_TRUE(called);
}

// The asynchronous gate: opened in the frame in which readiness (0.9) is first seen.
TEST_F(Loader, AsyncLoadAlreadyReadyOpensTheGateWithoutWaitingAFrame) {
  engine->asyncLoadFrames = 0;
  int64_t calledIn = -1;
  LoadSceneHelper::Instance()->LoadScene("A", SceneLoadType::LoadAsync, SceneLoadModel::Additive,
                                         [&] { calledIn = engine->frameCount(); });
  frames(4);
  // frame 1: request issued, async load started at 0.9 and the gate opened at once;
  // frame 2: the scene is activated and the sequence resumes with the callback.
  EXPECT_EQ(calledIn, 2);
  EXPECT_NE(engine->findScene("A"), nullptr);
}

TEST_F(Loader, AsyncLoadBelowReadinessIsTestedAgainEveryFrame) {
  engine->asyncLoadFrames = 4;  // 0, 0.225, 0.45, 0.675, 0.9
  int64_t calledIn = -1;
  LoadSceneHelper::Instance()->LoadScene("A", SceneLoadType::LoadAsync, SceneLoadModel::Additive,
                                         [&] { calledIn = engine->frameCount(); });
  frames(8);
  EXPECT_EQ(traceLines("scene.load A Additive LoadAsync").size(), 1u);
  EXPECT_EQ(calledIn, 6);  // ready seen in frame 5, activated and called back in frame 6
}

// What a backend that runs frames as events come learns: a scene change is under way from the
// request to the frame after the one that builds the scene (whose first-frame hooks run then),
// and no longer.
TEST_F(Loader, ASceneChangeIsUnderWayFromTheRequestToTheFrameAfterTheBuild) {
  struct Case {
    const char* scene;
    SceneLoadType type;
    int asyncFrames;
    std::vector<bool> afterEachFrame;  // sceneChangePending() after each frame from the request on
  };
  const Case cases[] = {
      // frame 1 builds it; frame 2 starts it
      {"A", SceneLoadType::Load, 0, {true, false, false}},
      // frame 1 starts the load (below 0.9 for 2 frames), frame 4 builds it
      {"B", SceneLoadType::LoadAsync, 2, {true, true, true, true, false, false}},
  };
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    engine->asyncLoadFrames = c.asyncFrames;
    EXPECT_FALSE(engine->sceneChangePending());
    LoadSceneHelper::Instance()->LoadScene(c.scene, c.type, SceneLoadModel::Additive, nullptr);
    EXPECT_TRUE(engine->sceneChangePending()) << "right after the request";
    std::vector<bool> seen;
    for (size_t i = 0; i < c.afterEachFrame.size(); ++i) {
      frames(1);
      seen.push_back(engine->sceneChangePending());
    }
    EXPECT_EQ(seen, c.afterEachFrame);
    EXPECT_NE(engine->findScene(c.scene), nullptr);
  }
}
