// Playing states, their ends, keyframe values, events and the requests that change nothing.
#include "anim/anim_support.h"

using namespace al;
using animtest::AnimTest;
using animtest::Swatch;

namespace {

// x runs from 0 to 100 in one second, so it reads as the percentage of the current pass.
const char* kMoveController = R"({"states": {
  "Move": {"loop": true, "length": 1,
           "tracks": [{"property": "localPosition.x", "keys": [[0, 0], [1, 100]]}]}}})";

float X(GameObject* o) { return o->transform().localPosition().x; }

}  // namespace

// Compares the plain request, which leaves a running state alone, with the form that takes a layer
// and a start time and always restarts. All steps are 0.1 s, so each frame adds 0.1 to the
// normalized time.
TEST_F(AnimTest, DefaultRequestCarriesOnAndStartTimeFormRestarts) {
  Animator* a = open(kMoveController);
  a->Play("Move");
  frames(1, 0.1f);  // the request's own frame shows the start
  EXPECT_EQ(a->stateName(), "Move");
  EXPECT_NEAR(a->normalizedTime(), 0, 1e-5);
  frames(5, 0.1f);
  // The first frame showed time 0, so it takes five more to reach 0.5.
  EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-5);
  EXPECT_NEAR(X(rig()), 50, 1e-3);

  a->Play("Move");
  frames(1, 0.1f);
  EXPECT_NEAR(a->normalizedTime(), 0.6, 1e-5) << "the default request carries on";
  a->Play("Move", 0, 0.0f);
  frames(1, 0.1f);
  EXPECT_NEAR(a->normalizedTime(), 0, 1e-5) << "layer 0 from time 0 restarts";
  EXPECT_NEAR(X(rig()), 0, 1e-3);
  a->Play("Move", 0, 0.25f);
  frames(1, 0.1f);
  EXPECT_NEAR(X(rig()), 25, 1e-3);

  // The same two forms by name, as scene bindings and the runner's `call` reach them.
  ASSERT_TRUE(InvokeMethod(a, "Play", {Value::text("Move")}));
  frames(1, 0.1f);
  // Continues from the 0.25 set above, which shows that the form called by name carries on as
  // well.
  EXPECT_NEAR(a->normalizedTime(), 0.35, 1e-5);
  // The start time is passed as an integer here, and the call must still find the form that takes
  // a float.
  ASSERT_TRUE(InvokeMethod(a, "Play", {Value::text("Move"), Value::integer(0), Value::integer(0)}));
  frames(1, 0.1f);
  EXPECT_NEAR(a->normalizedTime(), 0, 1e-5);

  auto plays = traceLines("anim.play");
  // Four direct requests and two by name.
  ASSERT_EQ(plays.size(), 6u) << "every request is traced, in either form";
  EXPECT_EQ(plays[0], "0 0.000 anim.play A/Rig Move");
  // A request made between frames is stamped with the frame that ran last: frames 0 to 5 have run
  // by now, the last of them at 0.5 s.
  EXPECT_EQ(plays[1], "5 0.500 anim.play A/Rig Move");
  EXPECT_EQ(plays[2], "6 0.600 anim.play A/Rig Move");
}

TEST_F(AnimTest, LoopingStatesWrapAndNonLoopingStatesStopOnTheirLastPose) {
  Animator* a = open(R"({"states": {
    "Once": {"length": 0.5, "tracks": [{"property": "localPosition.x", "keys": [[0, 0], [0.5, 10]]}]},
    "Spin": {"loop": true, "length": 1, "tracks": [{"property": "localEulerAngles.z", "keys": [[0, 0], [1, 360]]}]},
    "Pop": {"length": 0.2, "next": "Spin", "tracks": [{"property": "localScale", "keys": [[0, 2], [0.2, 1]]}]}}})");
  GameObject* r = rig();
  a->Play("Once");
  // Four frames show 0, 0.1, 0.2 and 0.3 s, and 0.3 of 0.5 s along the way to 10 is 6.
  frames(4, 0.1f);
  EXPECT_FALSE(a->finished());
  EXPECT_NEAR(X(r), 6, 1e-3);
  frames(3, 0.1f);
  EXPECT_TRUE(a->finished());
  // The time would be 0.6 of 0.5 s by now, but a state that does not loop stops at exactly 1.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1);
  EXPECT_FLOAT_EQ(X(r), 10);

  // Once ended, the state no longer writes: code may move what it animated.
  r->transform().setLocalPosition({99, 0, 7});
  frames(2, 0.1f);
  EXPECT_FLOAT_EQ(X(r), 99);
  a->Play("Once");
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(X(r), 99) << "a finished state asked for again by default stays finished";
  a->Play("Once", 0, 0.0f);
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(X(r), 0);
  EXPECT_FALSE(a->finished());

  a->Play("Spin");
  frames(26, 0.1f);
  // The normalized time of a looping state keeps counting whole passes. 26 frames reach 2.5, and
  // the half pass left over puts the angle at 180 degrees.
  EXPECT_NEAR(a->normalizedTime(), 2.5, 1e-4);
  EXPECT_NEAR(r->transform().localEulerAngles().z, 180, 1e-2);
  EXPECT_FALSE(a->finished());

  // A state with a follower hands over at its end, keeping the time left over.
  a->Play("Pop");
  // The fourth frame stands 0.3 s after the request. Pop uses 0.2 s, so Spin is entered 0.1 s in,
  // which is 36 degrees.
  frames(4, 0.1f);
  EXPECT_EQ(a->stateName(), "Spin");
  EXPECT_NEAR(a->normalizedTime(), 0.1, 1e-4);
  // Spin has no scale track, so the value Pop ended on stays.
  EXPECT_EQ(r->transform().localScale(), Vec3(1, 1, 1)) << "Pop's last pose";
  EXPECT_NEAR(r->transform().localEulerAngles().z, 36, 1e-2);
}

// One state covers the supported kinds of track, each sampled at four moments, and checks that the
// channels without keys keep the values the scene gave them.
TEST_F(AnimTest, KeyframesInterpolateAndLeaveUnanimatedValuesAlone) {
  Animator* a = open(R"({"states": {"Pose": {"length": 1, "tracks": [
    {"property": "localPosition", "keys": [[0, [0, 0]], [1, [10, 20]]]},
    {"property": "localScale.y", "keys": [[0, 1], [0.5, 2, "easeOut"], [1, 0]]},
    {"property": "localEulerAngles.z", "interp": "step", "keys": [[0, 0], [0.5, 90]]},
    {"property": "color", "keys": [[0, [0, 0, 0]], [1, "#ffffff"]]},
    {"target": "Eye/Lid", "property": "alpha", "keys": [[0, 1], [1, 0]]},
    {"target": "Eye", "property": "active", "keys": [[0, true], [0.5, false]]},
    {"target": "Eye/Lid", "property": "Swatch.sprite", "keys": [[0, "open"], [0.6, "shut"]]}]}}})");
  struct Row {
    float time, x, y, scaleY, rotZ, grey, lidAlpha;
    bool eyeActive;
    const char* sprite;
  };
  // At 0.25 the y scale is half way from 1 to 2. At 0.75 it is half way through the eased part,
  // which has covered 0.75 of the way from 2 to 0 and so gives 0.5.
  const Row rows[] = {
      {0.00f, 0.0f, 0.0f, 1.0f, 0, 0.00f, 1.00f, true, "open"},
      {0.25f, 2.5f, 5.0f, 1.5f, 0, 0.25f, 0.75f, true, "open"},
      {0.75f, 7.5f, 15.0f, 0.5f, 90, 0.75f, 0.25f, false, "shut"},  // eased out of the 0.5 key
      {1.00f, 10.0f, 20.0f, 0.00f, 90, 1.00f, 0.00f, false, "shut"},
  };
  GameObject* r = rig();
  GameObject* eye = r->Find("Eye");
  GameObject* lid = r->Find("Eye/Lid");
  a->Play("Pose");
  float at = 0;
  frames(1, 0.25f);
  for (const Row& row : rows) {
    // `at` is the play time already on display. The small margin keeps rounding from adding a
    // frame too many.
    for (; at < row.time - 1e-4f; at += 0.25f) frames(1, 0.25f);
    SCOPED_TRACE("t = " + std::to_string(row.time));
    Transform& t = r->transform();
    EXPECT_NEAR(t.localPosition().x, row.x, 1e-4);
    EXPECT_NEAR(t.localPosition().y, row.y, 1e-4);
    EXPECT_FLOAT_EQ(t.localPosition().z, 7) << "z has no keys";
    EXPECT_NEAR(t.localScale().y, row.scaleY, 1e-4);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    EXPECT_FLOAT_EQ(t.localEulerAngles().z, row.rotZ);
    Color rigColor = r->GetComponent<Swatch>()->color;
    EXPECT_NEAR(rigColor.g, row.grey, 1e-4);
    // The rig's colour in the scene ends in hexadecimal 80, which is 128 of 255.
    EXPECT_NEAR(rigColor.a, 128 / 255.0f, 1e-4) << "an rgb track leaves alpha alone";
    Color lidColor = lid->GetComponent<Swatch>()->color;
    EXPECT_NEAR(lidColor.a, row.lidAlpha, 1e-4);
    EXPECT_EQ(lidColor.r + lidColor.g + lidColor.b, 1) << "an alpha track leaves the colour alone";
    // Eye is switched off from 0.5 on, yet the later rows still expect new values on its child
    // Lid: tracks go on writing to inactive targets.
    EXPECT_EQ(eye->activeSelf(), row.eyeActive);
    EXPECT_EQ(lid->GetComponent<Swatch>()->sprite, row.sprite);
  }
}

TEST(AnimTrackSample, EasingShapesTheWayFromAKeyToTheNext) {
  struct Case {
    AnimEase ease;
    float t, expected;
  };
  // The way runs from 0 to 10 in one second. EaseInOut at 0.25 gives 2 * 0.25^2 = 0.125, so 1.25,
  // and mirrors that at 0.75. The last two rows lie outside the keys and hold the nearest one.
  const Case cases[] = {
      {AnimEase::Linear, 0.25f, 2.5f},     {AnimEase::Step, 0.99f, 0},          {AnimEase::EaseIn, 0.5f, 2.5f},
      {AnimEase::EaseOut, 0.5f, 7.5f},     {AnimEase::EaseInOut, 0.25f, 1.25f}, {AnimEase::EaseInOut, 0.75f, 8.75f},
      {AnimEase::Linear, -1, 0},           {AnimEase::Linear, 3, 10},
  };
  for (const Case& c : cases) {
    AnimTrack track;
    // The ease of the first key shapes the whole way to the second.
    track.keys = {AnimKey{0, {0}, c.ease}, AnimKey{1, {10}, AnimEase::Linear}};
    float v[4];
    track.sample(c.t, v);
    EXPECT_NEAR(v[0], c.expected, 1e-5) << "ease " << int(c.ease) << " at " << c.t;
  }
}

TEST_F(AnimTest, EventsCallEveryComponentThatHasTheMethodWithItsArgument) {
  Animator* a = open(R"({"states": {"Talk": {"length": 1, "events": [
    {"time": 0.6, "method": "Say", "arg": "boo"},
    {"time": 0, "method": "Hit"},
    {"time": 0.2, "method": "Count", "arg": 3},
    {"time": 0.4, "method": "Level", "arg": 0.5}]}}})");
  a->Play("Talk");
  frames(10, 0.1f);
  // The events are listed out of order in the controller but must fire by time. At 0.1 s a frame,
  // 0.2 falls in frame 2, where both components with a Count method are called, in the order they
  // sit on the object.
  EXPECT_EQ(notes, (std::vector<std::string>{"0 Hit", "2 Count 3", "2 Echo 3", "4 Level 0.5", "6 Say boo"}));
  EXPECT_TRUE(animtest::g_errors.empty());
}

TEST_F(AnimTest, EventsFireOncePerPassAlsoWhenAFrameSkipsOverThem) {
  Animator* a = open(R"({"states": {
    "Loop": {"loop": true, "length": 1,
             "events": [{"time": 0.5, "method": "Count", "arg": 5}, {"time": 0, "method": "Count", "arg": 0}]},
    "Once": {"length": 1, "events": [{"time": 0.2, "method": "Hit"}, {"time": 0.4, "method": "Say", "arg": "x"},
                                     {"time": 1, "method": "Level", "arg": 1}]}}})");
  // Drops the second receiver's lines and empties the notes, so each check sees only what happened
  // since the one before.
  auto onlyLog = [&] {
    std::vector<std::string> out;
    for (auto& n : notes)
      if (n.find("Echo") == std::string::npos) out.push_back(n);
    notes.clear();
    return out;
  };
  a->Play("Loop");
  frames(1, 0.25f);
  frames(4, 0.25f);  // 0.25 .. 1.0: the wrap starts a new pass at 0
  // Frames 0 to 4 stand at 0, 0.25, 0.5, 0.75 and 1.0. Reaching 1.0 starts a new pass, so the
  // event at 0 fires again.
  EXPECT_EQ(onlyLog(), (std::vector<std::string>{"0 Count 0", "2 Count 5", "4 Count 0"}));
  engine->step(2.3f);  // 1.0 -> 3.3: two more passes and a part
  // Between 1.0 and 3.3 the events fall due at 1.5, 2.0, 2.5 and 3.0; each fires once and in that
  // order, all within one frame.
  EXPECT_EQ(onlyLog(), (std::vector<std::string>{"5 Count 5", "5 Count 0", "5 Count 5", "5 Count 0"}));
  EXPECT_NEAR(a->normalizedTime(), 3.3, 1e-4);

  a->Play("Once");
  frames(1, 0.1f);
  engine->step(5);
  frames(3, 0.1f);
  // The five-second step passes all three events at once, including the one at the very end of the
  // state. The three frames after it must add nothing.
  EXPECT_EQ(onlyLog(), (std::vector<std::string>{"7 Hit", "7 Say x", "7 Level 1"}));
}

TEST_F(AnimTest, HandlersMaySwitchTheStateOrTheAnimatorOff) {
  Animator* a = open(R"({"states": {
    "A": {"length": 1, "events": [{"time": 0.2, "method": "Play", "arg": "B"}, {"time": 0.2, "method": "Hit"}]},
    "B": {"length": 1, "events": [{"time": 0, "method": "Count", "arg": 1}, {"time": 0.3, "method": "Hide"},
                                  {"time": 0.3, "method": "Count", "arg": 2}]}}})");
  a->Play("A");
  frames(10, 0.1f);
  // The animator's own Play receives the first event; the rest of A's pass is dropped and
  // B starts in the next pass. Hiding the object ends B at once.
  EXPECT_EQ(notes, (std::vector<std::string>{"3 Count 1", "3 Echo 1", "6 Hide"}));
  EXPECT_EQ(traceLines("anim.play A/Rig B").size(), 1u);
  EXPECT_EQ(a->stateName(), "");
}

TEST_F(AnimTest, UnknownStatesAndLayersAreReportedAndChangeNothing) {
  Animator* a = open(kMoveController);
  a->Play("Move");
  frames(3, 0.1f);
  a->Play("Nope");
  a->Play("Nope", 0, 0.0f);
  a->Play("Move", 2, 0.0f);
  frames(1, 0.1f);
  EXPECT_EQ(a->stateName(), "Move");
  // Three frames reached 0.2 and the fourth adds 0.1, as if none of the refused requests had been
  // made.
  EXPECT_NEAR(a->normalizedTime(), 0.3, 1e-5);
  // The trace records requests, not their success, so both unknown ones appear.
  EXPECT_EQ(traceLines("anim.play A/Rig Nope").size(), 2u);
  ASSERT_EQ(animtest::g_errors.size(), 2u) << "the unknown state once, the layer once";
  EXPECT_NE(animtest::g_errors[0].find("ANIM: controller \"Test\" has no state \"Nope\""), std::string::npos);
  EXPECT_NE(animtest::g_errors[1].find("no layer 2"), std::string::npos);
}

TEST_F(AnimTest, EnablingEntersTheDefaultStateAndCopiesStartAfresh) {
  Animator* a = open(R"({"default": "Idle", "states": {
    "Idle": {"loop": true, "length": 1, "tracks": [{"property": "localPosition.x", "keys": [[0, 0], [1, 100]]}]},
    "Move": {"loop": true, "length": 1}}})");
  frames(4, 0.1f);
  EXPECT_EQ(a->stateName(), "Idle");
  EXPECT_NEAR(a->normalizedTime(), 0.3, 1e-5);

  GameObject* copy = Instantiate(rig());
  auto* b = copy->GetComponent<Animator>();
  frames(1, 0.1f);
  EXPECT_EQ(b->stateName(), "Idle");
  // The original is 0.3 into its pass when it is copied; the copy still enters its default state
  // at 0.
  EXPECT_NEAR(b->normalizedTime(), 0, 1e-5);
  EXPECT_NEAR(X(copy), 0, 1e-3);

  a->Play("Move");
  rig()->SetActive(false);
  a->Play("Idle", 0, 0.5f);  // inactive: nothing changes
  EXPECT_EQ(a->stateName(), "");
  rig()->SetActive(true);
  // The default state is entered on activation itself, before a frame has run. Neither the earlier
  // Move nor the request made while inactive is remembered.
  EXPECT_EQ(a->stateName(), "Idle");
  frames(1, 0.1f);
  EXPECT_NEAR(a->normalizedTime(), 0, 1e-5);
}

TEST_F(AnimTest, ABrokenControllerFailsTheRunNamingFileAndPlace) {
  // Opening the scene still succeeds, as `open` expects; the broken controller shows up in the
  // engine's failure state instead.
  open(R"({"states": {"Move": {"length": 1, "tracks": [{"property": "localPosition.q", "keys": [[0, 1]]}]}}})");
  ASSERT_TRUE(engine->failed());
  EXPECT_EQ(engine->failure(),
            "ANIM: cannot load controller \"Test\": anim/Test.json: states.Move.tracks[0].property: unknown property "
            "\"localPosition.q\" (localPosition, localScale, localEulerAngles.z, color, alpha, active or Class.field)");
  rig()->GetComponent<Animator>()->Play("Move");  // an animator without a controller does nothing
  frames(2);
}

// The states take length and tracks from one clip file and set their own speed, and Fast also
// overrides the clip's looping.
TEST_F(AnimTest, SharedClipFilesServeSeveralStates) {
  files["anim/Hop.json"] = R"({"loop": true, "length": 0.5,
    "tracks": [{"property": "localPosition.y", "keys": [[0, 0], [0.5, 5]]}]})";
  Animator* a = open(R"({"default": "Slow", "states": {
    "Slow": {"clip": "Hop", "speed": 0.5}, "Fast": {"clip": "Hop", "loop": false, "speed": 2}}})");
  frames(3, 0.1f);
  // Two steps past the start are 0.2 s, which at half speed is 0.1 s of the clip, a fifth of the
  // way to 5.
  EXPECT_NEAR(rig()->transform().localPosition().y, 1, 1e-4);
  a->Play("Fast");
  frames(4, 0.1f);
  // At double speed the half-second clip takes 0.25 s, so the fourth frame, at 0.3 s, is past its
  // end.
  EXPECT_TRUE(a->finished());
  EXPECT_FALSE(engine->failed());
}
