#pragma once
// A scene holding a sound manager whose lists name sounds described in memory, with exact
// lengths so that the game clock decides when they end.
#include <string>

#include "sound/sound_manager.h"
#include "support/fixture.h"

namespace test {

class SoundFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    auto tone = [](int hz, double seconds) {
      return R"({"length": )" + std::to_string(seconds) + R"(, "parts": [{"freq": )" + std::to_string(hz) +
             R"(, "length": )" + std::to_string(seconds) + R"(, "envelope": {"release": 0}}]})";
    };
    files["sounds/t/Calm.json"] = tone(220, 4);
    files["sounds/t/Busy.json"] = tone(330, 4);
    files["sounds/t/Third.json"] = tone(440, 4);
    files["sounds/t/Blip.json"] = tone(880, 0.5);
    files["sounds/t/Boop.json"] = tone(660, 0.5);
    files["sounds/t/Hello.json"] = tone(500, 1);
    files["sounds/t/Bye.json"] = tone(400, 1);
  }

  static std::string Lists() {
    return R"("BgmSound": [{"Nmae": "Calm", "Clip": "t/Calm"}, {"Nmae": "Busy", "Clip": "t/Busy"},
                           {"Nmae": "Third", "Clip": "t/Third"}],
              "SeSound": [{"Nmae": "Blip", "Clip": "t/Blip"}, {"Nmae": "Boop", "Clip": "t/Boop"},
                          {"Nmae": "SE_Yes", "Clip": "t/Blip"}],
              "VoiceSound": [{"Nmae": "Hello", "Clip": "t/Hello"}, {"Nmae": "Bye", "Clip": "t/Bye"}])";
  }

  // Opens scene "S" with an object "Sound" carrying a sound manager (its extra fields first,
  // then the lists) and the given other roots, and runs frame 0.
  SoundManager* Open(const std::string& managerFields = "", const std::string& otherRoots = "") {
    files["scenes/S.json"] = R"({"objects": [)" + (otherRoots.empty() ? "" : otherRoots + ",") +
                             R"({"name": "Sound", "components": [{"type": "SoundManager", )" + managerFields +
                             (managerFields.empty() ? "" : ", ") + Lists() + "}]}]}";
    EXPECT_TRUE(engine->openFirstScene("S")) << engine->failure();
    frames(1);
    return SoundManager::Instance();
  }
};

}  // namespace test
