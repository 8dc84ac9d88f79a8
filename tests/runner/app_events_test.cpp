// app.pause and app.resume: traced once the application's hooks have run, whichever
// backend sent the application to the background.
#include "platform/core/registry.h"
#include "support/fixture.h"

// Traces from its hook, so the order of its line and the engine's shows in the trace.
class PauseWitness : public al::Component {
  AL_COMPONENT(PauseWitness, al::Component)
 public:
  void OnApplicationPause(bool paused) override { al::Engine::current().trace("hook", paused ? "paused" : "back"); }
};
AL_REGISTER(PauseWitness) {}

class AppEvents : public test::EngineFixture {};

TEST_F(AppEvents, PauseAndResumeAreTracedAfterTheirHooks) {
  files["scenes/A.json"] = R"({"objects": [{"name": "W", "components": [{"type": "PauseWitness"}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  frames(1);
  engine->applicationPause(true);
  frames(1);
  engine->applicationPause(false);
  const std::string t = trace();
  EXPECT_NE(t.find("0 0.000 hook paused\n0 0.000 app.pause\n1 0.017 hook back\n1 0.017 app.resume\n"), std::string::npos)
      << t;
}
