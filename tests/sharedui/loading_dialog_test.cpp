// The loading overlay under the app's root: it blocks all UI input while it shows, and
// starts the loading music when asked, whether it shows or hides.
#include "framework/loading_dialog_utils.h"
#include "framework/root_context.h"
#include "framework/root_view.h"
#include "platform/ui/event_system.h"
#include "sharedui_fixture.h"

using namespace al;

// Runs the real Root scene and reads the effect of ActiveLoading from three places: the active
// state of the objects, the current event system and the trace.
class Loading : public test::SharedUiFixture {
 protected:
  void StartApp() {
    ASSERT_TRUE(engine->openFirstScene("Root")) << engine->failure();
    frames(2);  // the root finds its view on its first frame
    Debug::SetEnabled(true);
    ASSERT_NE(RootContext::Instance(), nullptr);
    ASSERT_TRUE(RootContext::Instance()->view);
  }
  // The root's objects are found under DontDestroyOnLoad, not under the Root scene they were
  // loaded from.
  GameObject* Root(const std::string& path) { return Obj("DontDestroyOnLoad/RootContext/" + path); }
  int LoadingMusic() { return Count("audio.play DontDestroyOnLoad/SoundManager sound_manager/Loading_BGM"); }
};

// The calls build on one another: show silently, show again, hide with music, show with music.
// Their order matters, because each expectation depends on the state the previous call left.
TEST_F(Loading, ShowingBlocksInputAndShowsOverlayAndCameraWithoutMusicHidingUnblocksAndStartsIt) {
  StartApp();
  LoadingDialogUtils* loading = LoadingDialogUtils::Instance();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->gameObject(), Root("LoadingDialog"));
  EXPECT_FALSE(Root("LoadingDialog/LoadingCanvas")->activeSelf());
  EXPECT_FALSE(Root("LoadingDialog/LoadingCamera")->activeSelf());
  ASSERT_NE(EventSystem::current(), nullptr);

  loading->ActiveLoading(true, false);
  EXPECT_FALSE(Root("EventSystem")->activeSelf());
  // Input is blocked by deactivating the EventSystem object, which leaves no current event system
  // to deliver presses.
  EXPECT_EQ(EventSystem::current(), nullptr);
  EXPECT_TRUE(Root("LoadingDialog/LoadingCanvas")->activeSelf());
  EXPECT_TRUE(Root("LoadingDialog/LoadingCamera")->activeSelf());
  EXPECT_EQ(Count("audio.play"), 0);
  // The trace records changes of active state, so an equal count after the repeated call proves
  // that no object was switched off and on again.
  const int changes = Count(" active ");
  loading->ActiveLoading(true, false);  // already so: nothing changes
  EXPECT_EQ(Count(" active "), changes);

  // The second argument works independently of the first: hiding with true starts the music, while
  // showing with false above left it silent.
  loading->ActiveLoading(false, true);
  EXPECT_TRUE(Root("EventSystem")->activeSelf());
  EXPECT_NE(EventSystem::current(), nullptr);
  EXPECT_FALSE(Root("LoadingDialog/LoadingCanvas")->activeSelf());
  EXPECT_FALSE(Root("LoadingDialog/LoadingCamera")->activeSelf());
  EXPECT_EQ(LoadingMusic(), 1);
  EXPECT_EQ(SoundManager::Instance()->GetBGMClipName(), "Loading_BGM");

  loading->ActiveLoading(true, true);  // shown with the music, which plays on
  EXPECT_EQ(LoadingMusic(), 1);
  EXPECT_TRUE(SoundManager::Instance()->mBgmListener[0]->isPlaying());
  EXPECT_FALSE(Root("EventSystem")->activeSelf());
}

TEST_F(Loading, WithoutRootOrSoundManagerOnlyTheOverlayChanges) {
  // The overlay's prefab stands alone in this scene, so ActiveLoading finds no event system to
  // switch and no sound manager to play through, and has to skip both.
  files["scenes/Bare.json"] = R"({"objects": [{"name": "LoadingDialog", "prefab": "shared_ui/LoadingOverlay"}]})";
  ASSERT_TRUE(engine->openFirstScene("Bare")) << engine->failure();
  frames(1);
  LoadingDialogUtils* loading = LoadingDialogUtils::Instance();
  ASSERT_NE(loading, nullptr);
  loading->ActiveLoading(true, true);
  EXPECT_TRUE(Obj("Bare/LoadingDialog/LoadingCanvas")->activeSelf());
  EXPECT_TRUE(Obj("Bare/LoadingDialog/LoadingCamera")->activeSelf());
  // With its camera reference cleared, the dialog still hides the canvas. The camera object stays
  // active from the call before, as nothing refers to it any more.
  loading->loadingCamera = nullptr;
  loading->ActiveLoading(false, false);
  EXPECT_FALSE(Obj("Bare/LoadingDialog/LoadingCanvas")->activeSelf());
  EXPECT_TRUE(Obj("Bare/LoadingDialog/LoadingCamera")->activeSelf());
  EXPECT_EQ(Count("audio.play"), 0);
}
