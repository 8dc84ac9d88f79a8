// Small play-scene parts in scenes of their own: the self-removing and self-hiding
// components, and the eye stage's press rule.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "scenes/play/character02_eye.h"
#include "scenes/play/disable_object.h"
#include "scenes/play/in_game_tap_handler.h"
#include "support/fixture.h"

namespace {

// Runs the components in tiny scenes written as JSON into the fixture's `files`, then opened by
// name. The removal and hiding tests move the clock with until() to just before and just after a
// delay and look at the objects. The eye stage test starts the handler's coroutine directly and
// compares counts of trace lines before and after.
class PlayHelpers : public test::EngineFixture {
 protected:
  // The DisableObject test also calls this by hand between its rows, so logging is switched off
  // again after each new base set-up.
  void SetUp() override {
    EngineFixture::SetUp();
    al::Debug::SetEnabled(false);
  }
  // Looks at top-level objects only and gives nullptr when none has the name; nested objects are
  // reached from a root with FindChild or Find.
  al::GameObject* Root(const std::string& name) {
    for (al::GameObject* r : engine->activeScene()->roots())
      if (r->name() == name) return r;
    return nullptr;
  }
  size_t Count(const std::string& needle) {
    size_t n = 0;
    for (auto& l : traceLines(needle)) n += l.find(needle) != std::string::npos;
    // Returns to the end so that trace output after a count is appended. C also requires a
    // repositioning between reading and writing on one stream.
    std::fseek(traceFile, 0, SEEK_END);
    return n;
  }
};

TEST_F(PlayHelpers, DestroyObjectRemovesItsObjectDelaySecondsAfterItIsEnabled) {
  files["scenes/Fx.json"] = R"({"objects": [
    {"name": "Boom", "components": [{"type": "DestroyObject", "delay": 0.5}]},
    {"name": "Later", "active": false, "components": [{"type": "DestroyObject"}]}]})";
  ASSERT_TRUE(engine->openFirstScene("Fx"));
  // The Ref tests false once its object is destroyed, which the checks below rely on; a raw
  // pointer could not tell.
  al::Ref<al::GameObject> boom = Root("Boom"), later = Root("Later");
  until(0.45);
  EXPECT_TRUE(boom);
  until(0.51);
  EXPECT_FALSE(boom);
  // An inactive one waits for its enabling; the default delay is 1 s.
  later->SetActive(true);
  const double shown = engine->time();
  until(shown + 0.95);
  EXPECT_TRUE(later);
  until(shown + 1.01);
  EXPECT_FALSE(later);
}

TEST_F(PlayHelpers, DisableObjectHidesItselfOrItsParentEachTimeItIsEnabled) {
  struct Case {
    // Pasted into the scene as raw JSON, so the names bring their own quotes and 3 arrives as a
    // number, which hides nothing.
    const char* activeType;
    const char* hidden;  // the object hidden after the delay, or nullptr
  } cases[] = {{"\"Self\"", "Panel/Closer"}, {"\"Parent\"", "Panel"}, {"3", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activeType);
    files["scenes/Fx.json"] = std::string(R"({"objects": [{"name": "Panel", "children": [
      {"name": "Closer", "components": [{"type": "DisableObject", "delay": 0.3, "activeType": )") +
                              c.activeType + "}]}]}]}";
    ASSERT_TRUE(engine->openFirstScene("Fx"));
    al::GameObject* panel = Root("Panel");
    al::GameObject* closer = panel->FindChild("Closer");
    until(0.25);
    EXPECT_TRUE(panel->activeSelf() && closer->activeSelf());
    until(0.31);
    // activeSelf is the object's own flag: hiding Panel leaves Closer's flag on, so at most one of
    // the two checks sees a change.
    EXPECT_EQ(!panel->activeSelf(), c.hidden && std::string(c.hidden) == "Panel");
    EXPECT_EQ(!closer->activeSelf(), c.hidden && std::string(c.hidden) == "Panel/Closer");
    if (c.hidden) {
      // Shown again, it hides again after the same delay.
      al::GameObject* target = std::string(c.hidden) == "Panel" ? panel : closer;
      // For the parent case this enables Closer again through Panel, though Closer's own flag
      // never changed, and that must restart the delay.
      target->SetActive(true);
      const double shown = engine->time();
      until(shown + 0.25);
      EXPECT_TRUE(target->activeSelf());
      until(shown + 0.34);
      EXPECT_FALSE(target->activeSelf());
    }
    // Gives the next row a new engine; panel and closer must not be used past here. The closing
    // SetUp pairs with the TearDown that the test framework runs at the end.
    TearDown();
    SetUp();
  }
}

TEST_F(PlayHelpers, AnEyeStagePressSoundsOnlyOnObjectsTaggedPlayer) {
  files["scenes/Eyes.json"] = R"({"objects": [
    {"name": "TapArea", "components": [{"type": "AudioSource", "clip": "play/EyeTap", "playOnAwake": false},
                                       {"type": "InGameTapHandler"}], "children": [
      {"name": "Eye", "tag": "Player", "components": [{"type": "Character02Eye"}], "children": [
        {"name": "Lid", "tag": "Player"}, {"name": "Lash"}]},
      {"name": "Stray", "tag": "Player"},
      {"name": "Bug", "tag": "PlayerBug"}]}]})";
  ASSERT_TRUE(engine->openFirstScene("Eyes"));
  frames(1);
  auto* handler = al::FindObjectOfType<InGameTapHandler>();
  al::GameObject* area = Root("TapArea");
  // Lash shows that an Eye's tag does not count for its child, Stray that no Character02Eye is
  // needed, and Bug that the whole tag must match.
  struct Case {
    const char* hit;
    bool sounds;
  } cases[] = {{"Eye/Lid", true}, {"Eye", true}, {"Stray", true}, {"Eye/Lash", false}, {"Bug", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    const size_t before = Count("audio.play Eyes/TapArea play/EyeTap");
    // No frame runs before the count below, so the sound has to come before the coroutine first
    // waits.
    al::StartCoroutine(handler, handler->DisableCharacter(area->Find(c.hit)), "DisableCharacter");
    EXPECT_EQ(Count("audio.play Eyes/TapArea play/EyeTap"), before + (c.sounds ? 1 : 0));
  }
}

}  // namespace
