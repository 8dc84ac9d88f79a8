// The per-frame work of the shared UI allocates nothing once warm: the performance overlay
// (its rebuilds in whole megabytes included; precise figures go through the shared number
// formatter once per reading) and text fields following an open keyboard.
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/ui/keyboard.h"
#include "sharedui_fixture.h"
#include "ui/perf_hud_uui.h"
#include "ui/utage_input_field.h"
#include "support/allocation_counter.h"

class SharedUiAllocation : public test::SharedUiFixture {};

TEST_F(SharedUiAllocation, TheOverlayAndOpenTextFieldsAllocateNothingOnceWarm) {
  engine->setTrace(nullptr);
  Open(R"({"name": "Short", "prefab": "shared_ui/UtageInputField"},
          {"name": "Field", "prefab": "shared_ui/InputFieldRetain", "position": [0, 300, 0]})",
       R"({"name": "PerfHUD", "prefab": "shared_ui/PerfHUD"})");
  auto* hud = al::FindObjectOfType<PerfHUD_uUI>();
  ASSERT_NE(hud, nullptr);
  Comp<UtageInputField>("U/Canvas/Short")->OnClickTextField();
  al::TouchScreenKeyboard::Current()->Type("あいうえおかきくけ");
  frames(200);  // several rebuilds of both texts
  EXPECT_EQ(test::AllocationsDuring([&] { frames(200); }), 0);
  EXPECT_EQ(Comp<al::Text>("U/Canvas/Short/Text")->text, "あいうえおかき");
  EXPECT_NE(hud->fpsText.find("FPS: 60"), std::string::npos);
}
