#pragma once
// An engine fixture that opens the roaming stage (stage 2) with the trace and debug log off,
// for tests that fill it with aliens.
#include "platform/core/log.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"
#include "support/fixture.h"

namespace test {

class RoamingStageFixture : public EngineFixture {
 protected:
  // The stage's tap handler once the stage is set, or null when the scene did not open.
  InGameTapHandler* OpenRoamingStage() {
    engine->setTrace(nullptr);
    al::Debug::SetEnabled(false);
    if (!engine->openFirstScene("InGame")) return nullptr;
    frames(1);
    auto* ui = al::FindObjectOfType<InGameUiView>();
    auto* handler = al::FindObjectOfType<InGameTapHandler>();
    if (!ui || !handler) return nullptr;
    ui->stageNum = 2;
    ui->SetStage();
    return handler;
  }
};

}  // namespace test
