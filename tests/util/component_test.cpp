// Activation helpers, hit-test switches, layers, device hooks, pointer queries, enums,
// lists, dictionaries, preferences, the serialisable wrappers and data assets.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "support/fixture.h"
#include "util/component_utils.h"
#include "util/dictionary_extensions.h"
#include "util/enum_utils.h"
#include "util/layer_utils.h"
#include "util/list_utils.h"
#include "util/orientation_utils.h"
#include "util/preferences_utils.h"
#include "util/serialization.h"
#include "util/singleton_data_asset.h"
#include "util/ui_event_utils.h"
#include "util/vibration_utils.h"

// Counts its enabling hooks.
class UtilTestCounter : public al::Component {
  AL_COMPONENT(UtilTestCounter, al::Component)
 public:
  // The two hooks only add to public counters, so a test can tell a call that was skipped (counts
  // unchanged) from one that switched the object again.
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  int enables = 0, disables = 0;
};
AL_REGISTER(UtilTestCounter) {}

// Stands in for a UI component with a hit-test flag.
class UtilTestHitTarget : public al::Component {
  AL_COMPONENT(UtilTestHitTarget, al::Component)
 public:
  bool blocksRaycasts = true;
};
// Registering the member under a text name is what lets SetFlagOf find it from a string; a name
// that is not registered makes that call return false.
AL_REGISTER(UtilTestHitTarget) { r.field("blocksRaycasts", &UtilTestHitTarget::blocksRaycasts); }

// Holds one wrapper of each form, so a scene file can fill them by field name: one type parameter
// carries a list, two carry a dictionary.
class UtilTestTables : public al::Component {
  AL_COMPONENT(UtilTestTables, al::Component)
 public:
  Serialization<int> list;
  Serialization<std::string, int> dict;
};
AL_REGISTER(UtilTestTables) {
  r.field("list", &UtilTestTables::list);
  r.field("dict", &UtilTestTables::dict);
}

// A small data asset with a number, a list of texts and an enum, so each kind of value is read
// from a resource file. The instance is shared by the whole process and outlives a test, so the
// test that uses it calls Forget() first and last.
struct UtilTestTuning : SingletonDataAsset<UtilTestTuning> {
  float speed = 1;
  std::vector<std::string> names;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  // Drops the held instance, after which the next Instance() call looks for the resource file
  // again.
  static void Forget() { SetInstance(nullptr); }
  // Installs an instance built in code, with no file read. Ownership moves into SetInstance; names
  // and orientation keep their defaults.
  static void Replace(float s) {
    auto t = std::make_unique<UtilTestTuning>();
    t->speed = s;
    SetInstance(std::move(t));
  }
};
AL_STRUCT_DECL(UtilTestTuning)
AL_STRUCT(UtilTestTuning) {
  r.field("speed", &UtilTestTuning::speed);
  r.field("names", &UtilTestTuning::names);
  // The file gives the enum by its name, as in "LandscapeRight", not by a number.
  r.field("orientation", &UtilTestTuning::orientation);
}

namespace {

// Base of the tests that need a running engine. A test calls open() to load a scene from text,
// find() to get at its objects, then checks component state or the lines the engine traced.
class Utils : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    // The device state is global, so it is reset both here and in TearDown; otherwise an
    // orientation or hook set by one test would still hold in the next.
    Device::Reset();
  }
  void TearDown() override {
    Device::Reset();
    // The query is held by address, so it is cleared before the test's objects go away.
    UiEventUtils::SetPointerQuery(nullptr);
    EngineFixture::TearDown();
  }
  // Wraps the JSON array in a scene document, stores it in the in-memory files as scene T and
  // loads it. A failed load ends this helper before the frame is run, not the calling test, and
  // prints the engine's failure text.
  void open(const std::string& objects) {
    files["scenes/T.json"] = R"({"objects": )" + objects + "}";
    ASSERT_TRUE(engine->openFirstScene("T")) << engine->failure();
    // One frame runs before the tests look at anything; by then an active component has had
    // OnEnable exactly once.
    frames(1);
  }
  // Finds an object by a path that starts with the name of a root, searching the roots of each
  // loaded scene. Returns null when nothing matches.
  al::GameObject* find(const std::string& path) {
    for (al::Scene* s : engine->loadedScenes())
      for (al::GameObject* root : s->roots()) {
        if (root->name() == path) return root;
        // rfind from position 0 is a starts-with test. The slash is part of the prefix, so root
        // "A" does not claim "AB/C". For "A/B/C" the name has size 1, substr(2) leaves "B/C", and
        // the root looks that up below itself. If it finds nothing, the loop goes on to the next
        // root.
        if (path.rfind(root->name() + "/", 0) == 0)
          if (al::GameObject* g = root->Find(path.substr(root->name().size() + 1))) return g;
      }
    return nullptr;
  }
};

TEST_F(Utils, SetActiveChangesOnlyWhatDiffers) {
  // One active and one inactive object, so both states can be asked for a second time.
  open(R"([{"name": "Shown", "components": [{"type": "UtilTestCounter"}]},
           {"name": "Hidden", "active": false, "components": [{"type": "UtilTestCounter"}]}])");
  al::GameObject* shown = find("Shown");
  al::GameObject* hidden = find("Hidden");
  auto* counter = shown->GetComponent<UtilTestCounter>();
  ASSERT_EQ(counter->enables, 1);

  ComponentUtils::SetActiveTransform(&shown->transform(), true);  // already active
  ComponentUtils::SetActiveObject(hidden, false);                 // already inactive
  // The casts choose the overload; a bare nullptr would fit both the transform and the component
  // form.
  ComponentUtils::SetActiveTransform(static_cast<al::Transform*>(nullptr), false);
  ComponentUtils::SetActiveTransform(static_cast<const al::Component*>(nullptr), false);
  ComponentUtils::SetActiveObject(nullptr, true);
  // Five calls so far: two asked for the state that already held and three passed null. No trace
  // line may appear, because a repeated switch would run the hooks again.
  EXPECT_TRUE(traceLines(" active ").empty());
  EXPECT_EQ(counter->enables, 1);
  EXPECT_EQ(counter->disables, 0);

  // A component can be passed in place of its transform; the object that owns it is switched.
  ComponentUtils::SetActiveTransform(counter, false);
  ComponentUtils::SetActiveTransform(&hidden->transform(), true);
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_EQ(counter->disables, 1);
  EXPECT_EQ(hidden->GetComponent<UtilTestCounter>()->enables, 1);
  // One line for each of the two real changes.
  EXPECT_EQ(traceLines(" active ").size(), 2u);
}

TEST_F(Utils, HitTestSwitchesReachOnlyObjectsWithTheComponent) {
  open(R"([{"name": "Canvas", "components": [{"type": "UtilTestHitTarget"}]}, {"name": "Plain"}])");
  al::GameObject* canvas = find("Canvas");
  auto* target = canvas->GetComponent<UtilTestHitTarget>();
  // The helpers find class and field by text, so the test class can take the place of a real UI
  // component. The result tells whether there was something to set.
  EXPECT_TRUE(ComponentUtilsDetail::SetFlagOf(canvas, "UtilTestHitTarget", "blocksRaycasts", false));
  EXPECT_FALSE(target->blocksRaycasts);
  // This is the component's own enabled state, separate from the blocksRaycasts field set above.
  EXPECT_TRUE(ComponentUtilsDetail::SetEnabledOf(canvas, "UtilTestHitTarget", false));
  EXPECT_FALSE(target->enabled());
  EXPECT_TRUE(ComponentUtilsDetail::SetEnabledOf(canvas, "Component", true));  // by a base class
  EXPECT_TRUE(target->enabled());

  // Four ways to miss, each giving false: the object lacks the component, the field is unknown,
  // the class is unknown, the object is null.
  EXPECT_FALSE(ComponentUtilsDetail::SetFlagOf(find("Plain"), "UtilTestHitTarget", "blocksRaycasts", true));
  EXPECT_FALSE(ComponentUtilsDetail::SetFlagOf(canvas, "UtilTestHitTarget", "noSuchField", true));
  EXPECT_FALSE(ComponentUtilsDetail::SetFlagOf(canvas, "NoSuchClass", "blocksRaycasts", true));
  EXPECT_FALSE(ComponentUtilsDetail::SetEnabledOf(nullptr, "UtilTestHitTarget", true));
  // The public forms on objects without the UI components change nothing and do not fail.
  ComponentUtils::SetActiveGraphicRaycaster(find("Plain"), false);
  ComponentUtils::SetActiveGraphicRaycaster(static_cast<al::Transform*>(nullptr), false);
  ComponentUtils::SetCanvasGroupRaycasts(&find("Plain")->transform(), false);
  // The flag is still false from the first call and the component still enabled from the last
  // successful one, so neither the misses nor the public forms altered it.
  EXPECT_TRUE(target->blocksRaycasts == false && target->enabled());
}

TEST(ComponentUtils, UintToRGBReadsRedFromTheTopByte) {
  // From the top byte down: FF is red 1, 80 is green 128/255 or about 0.502, 00 is blue 0, and the
  // lowest byte FF is alpha 1.
  al::Color c = ComponentUtils::UintToRGB(0xFF8000FFu);
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0);
  EXPECT_FLOAT_EQ(c.a, 1);
  // Four different bytes, so two channels in the wrong order would show. Multiplying by 255 brings
  // each channel back to its byte.
  c = ComponentUtils::UintToRGB(0x11223344u);
  EXPECT_FLOAT_EQ(c.r * 255, 0x11);
  EXPECT_FLOAT_EQ(c.g * 255, 0x22);
  EXPECT_FLOAT_EQ(c.b * 255, 0x33);
  EXPECT_FLOAT_EQ(c.a * 255, 0x44);
}

TEST_F(Utils, LayersAreSetThroughTheWholeSubtree) {
  // B is inactive and has a child, which shows that the walk enters inactive branches. E is a
  // second root that must keep layer 0.
  open(R"([{"name": "A", "components": [{"type": "UtilTestCounter"}], "children": [
             {"name": "B", "active": false, "children": [{"name": "C"}]}, {"name": "D"}]},
           {"name": "E"}])");
  // Starts from a component; its object and everything below get the layer.
  LayerUtils::SetLayerRecursively(find("A")->GetComponent<UtilTestCounter>(), 5);
  for (const char* p : {"A", "A/B", "A/B/C", "A/D"}) EXPECT_EQ(find(p)->layer(), 5) << p;
  EXPECT_EQ(find("E")->layer(), 0);
  LayerUtils::SetLayerRecursively(static_cast<al::GameObject*>(nullptr), 3);
}

TEST_F(Utils, VibrationAndOrientationGoToTheDevice) {
  EXPECT_TRUE(VibrationUtils::CanVibration());
  // With no hooks installed the built-in device handles the request and leaves one trace line,
  // which the last check of this test counts on.
  VibrationUtils::ApplyVibration();
  EXPECT_EQ(traceLines(" vibrate").size(), 1u);

  EXPECT_TRUE(OrientationUtils::IsPortrait());  // 1080 x 1920
  OrientationUtils::SetScreenOrientation(ScreenOrientation::PortraitUpsideDown);
  // The screen is still higher than wide, so the size alone does not decide: an orientation that
  // was set counts, and upside down is not taken as portrait.
  EXPECT_FALSE(OrientationUtils::IsPortrait());
  OrientationUtils::SetScreenOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(traceLines(" orientation LandscapeLeft").size(), 1u);
  EXPECT_FALSE(OrientationUtils::IsMultiScreenOrientation());
  Device::Reset();
  engine->platform.screenWidth = 2048;
  engine->platform.screenHeight = 1536;
  // No orientation has been set since the reset, and 2048 x 1536 is wider than high.
  EXPECT_FALSE(OrientationUtils::IsPortrait());

  // Static, so the lambda below can change it without a capture. It is zeroed in a separate
  // statement because the initial value is applied only once, and the test may run repeatedly in
  // one process.
  static int vibrations;
  vibrations = 0;
  DeviceHooks hooks;
  hooks.canVibrate = [] { return false; };
  hooks.vibrate = [] { ++vibrations; };
  Device::SetHooks(hooks);
  // canVibrate is asked first; its false stops the request before the vibrate hook.
  VibrationUtils::ApplyVibration();
  EXPECT_EQ(vibrations, 0);
  hooks.canVibrate = [] { return true; };
  // The struct is handed over again after the change; its vibrate hook is the same as before.
  Device::SetHooks(hooks);
  VibrationUtils::ApplyVibration();
  EXPECT_EQ(vibrations, 1);
  EXPECT_EQ(traceLines(" vibrate").size(), 1u);  // the installed device took it
}

// Answers pointer questions from plain public fields, so a test sets up a situation by assigning
// them.
class FakePointers : public UiPointerQuery {
 public:
  bool eventSystem = true;
  std::vector<int> over;  // pointers over a UI object
  std::vector<int> fingers;
  bool hasEventSystem() const override { return eventSystem; }
  bool isPointerOverGameObject(int id) const override {
    return std::find(over.begin(), over.end(), id) != over.end();
  }
  // Returns a view of fingers, not a copy; it is valid only until that vector is changed.
  std::span<const int> touches() const override { return fingers; }
};

TEST(UiEventUtils, PointerOverUiObject) {
  EXPECT_FALSE(UiEventUtils::IsPointerOverUiObject());  // no UI installed
  FakePointers q;
  // The query is used by address: the loop below edits q in place and the next call sees the new
  // values.
  UiEventUtils::SetPointerQuery(&q);
  struct Case {
    bool eventSystem;
    std::vector<int> over, fingers;
    bool expected;
  };
  // Without an event system the answer is false even with a pointer over UI. With one, the default
  // pointer is enough, and so is any single current touch: in the third row finger 1 is elsewhere
  // but finger 3 is over UI.
  const Case cases[] = {
      {false, {UiPointerQuery::kDefaultPointer}, {}, false},
      {true, {UiPointerQuery::kDefaultPointer}, {}, true},
      {true, {3}, {1, 3}, true},
      {true, {3}, {1, 2}, false},  // the pointer over UI is not a current touch
      {true, {}, {}, false},
  };
  for (const Case& c : cases) {
    q.eventSystem = c.eventSystem;
    q.over = c.over;
    q.fingers = c.fingers;
    EXPECT_EQ(UiEventUtils::IsPointerOverUiObject(), c.expected);
  }
  // This test has no fixture to clear the query, and q is about to go out of scope.
  UiEventUtils::SetPointerQuery(nullptr);
}

TEST(EnumUtils, ParsesNamesIgnoringCase) {
  EXPECT_EQ(EnumUtils::ParseEnum<ScreenOrientation>("landscapeLEFT"), ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(EnumUtils::ParseEnum<ScreenOrientation>("Portrait"), ScreenOrientation::Portrait);
  // The whole name must match; a leading part of it is not accepted.
  EXPECT_EQ(EnumUtils::ParseEnum<ScreenOrientation>("Portrai"), std::nullopt);
  EXPECT_EQ(EnumUtils::ParseEnum<ScreenOrientation>(""), std::nullopt);
  EXPECT_EQ(EnumUtils::GetEnumLength<ScreenOrientation>(), 5);
}

TEST(ListUtils, AbsentAndEmptyListsAreBothEmpty) {
  std::vector<int> empty, one{1};
  // Three forms are accepted: a pointer, an optional and the list itself. The cast gives the null
  // pointer an element type to deduce.
  EXPECT_TRUE(ListUtils::IsNullOrEmpty(static_cast<std::vector<int>*>(nullptr)));
  EXPECT_TRUE(ListUtils::IsNullOrEmpty(&empty));
  EXPECT_FALSE(ListUtils::IsNullOrEmpty(&one));
  EXPECT_TRUE(ListUtils::IsNullOrEmpty(std::optional<std::vector<int>>()));
  EXPECT_FALSE(ListUtils::IsNullOrEmpty(one));
}

TEST(DictionaryExtensions, DrawsEveryPositionFromTheSharedGenerator) {
  std::map<std::string, int> m{{"a", 1}, {"b", 2}, {"c", 3}};
  // A fixed seed makes the 300 draws, and so the counts below, the same on each run.
  al::Random::InitState(7);
  std::map<std::string, int> seen;
  for (int i = 0; i < 300; ++i) ++seen[*DictionaryExtensions::GetRandomKey(m)];
  EXPECT_EQ(seen.size(), 3u);
  // An even draw gives about 100 per key. The limit of 60 leaves room for chance but fails if one
  // position is strongly disfavoured.
  for (auto& [k, n] : seen) EXPECT_GT(n, 60) << k;
  // The same draw picks the same entry for its key and its value.
  for (uint64_t seed = 1; seed < 20; ++seed) {
    // The generator is put back to the same state before each of the two draws, so key and value
    // agree only if both functions turn a draw into a position in the same way.
    al::Random::InitState(seed);
    std::string k = *DictionaryExtensions::GetRandomKey(m);
    al::Random::InitState(seed);
    EXPECT_EQ(*DictionaryExtensions::ElementAtRandom(m), m[k]);
  }
  std::map<int, int> none;
  al::Random::InitState(3);
  // Remembers the first number after seed 3. After seeding again and asking the empty map twice,
  // the same number must come next; a wasted draw would shift the sequence.
  uint32_t next = al::Random::NextU32();
  al::Random::InitState(3);
  EXPECT_EQ(DictionaryExtensions::ElementAtRandom(none), std::nullopt);
  EXPECT_EQ(DictionaryExtensions::GetRandomKey(none), std::nullopt);
  EXPECT_EQ(al::Random::NextU32(), next);  // nothing drawn
}

TEST(PreferencesUtils, MissingKeysGiveTheDefault) {
  al::PlayerPrefs::SetPath("");
  PreferencesUtils::SetIntToPreferences("i", 4);
  PreferencesUtils::SetFloatToPreferences("f", 2.5f);
  PreferencesUtils::SetStringToPreferences("s", "text");
  // The defaults differ from the stored values, so a default returned by mistake would be noticed.
  EXPECT_EQ(PreferencesUtils::GetIntFromPreferences("i", -1), 4);
  EXPECT_EQ(PreferencesUtils::GetFloatFromPreferences("f", -1), 2.5f);
  EXPECT_EQ(PreferencesUtils::GetStringFromPreferences("s", "none"), "text");
  // Removes one key; the others stay until ClearPreferences.
  PreferencesUtils::DeletePreferences("i");
  EXPECT_EQ(PreferencesUtils::GetIntFromPreferences("i", -1), -1);
  PreferencesUtils::ClearPreferences();
  EXPECT_EQ(PreferencesUtils::GetStringFromPreferences("s", "none"), "none");
  EXPECT_EQ(PreferencesUtils::GetFloatFromPreferences("f", -1), -1);
}

TEST(Serialization, DictionaryIsWrittenAsTwoListsAndReadBackAsPairs) {
  Serialization<std::string, int> d(std::map<std::string, int>{{"b", 2}, {"a", 1}});
  d.OnBeforeSerialize();
  // The lists are filled from the map, so they come out in key order, a before b, whatever order
  // the pairs were given in, and equal positions belong together.
  EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.values, (std::vector<int>{1, 2}));

  d.keys = {"x", "y", "z", "x"};
  d.values = {10, 20, 30, 40};
  d.OnAfterDeserialize();
  // Pairs are applied in order and a later one wins: x is first 10, then 40.
  EXPECT_EQ(d.ToDictionary(), (std::map<std::string, int>{{"x", 40}, {"y", 20}, {"z", 30}}));
  d.values = {5};  // pairs only as far as the shorter list
  d.OnAfterDeserialize();
  // Four keys but one value give one pair. y and z are gone too, so each read replaces the earlier
  // dictionary instead of adding to it.
  EXPECT_EQ(d.ToDictionary(), (std::map<std::string, int>{{"x", 5}}));

  Serialization<int> l(std::vector<int>{3, 1});
  EXPECT_EQ(l.ToList(), (std::vector<int>{3, 1}));
}

TEST_F(Utils, SerialisedFieldsComeFromSceneFiles) {
  // The dictionary has three keys and two values, so "three" has no partner and is dropped on
  // loading.
  open(R"([{"name": "T", "components": [{"type": "UtilTestTables", "list": [4, 5, 6],
             "dict": {"keys": ["one", "two", "three"], "values": [1, 2]}}]}])");
  auto* t = find("T")->GetComponent<UtilTestTables>();
  EXPECT_EQ(t->list.ToList(), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(t->dict.ToDictionary(), (std::map<std::string, int>{{"one", 1}, {"two", 2}}));
  const al::FieldInfo* f = t->classInfo()->findField("dict");
  // Read back through the field table, the key list has lost "three" as well: the text follows the
  // pairs that were kept, not the scene file.
  EXPECT_EQ(f->get(t).format(), R"({keys: ["one", "two"], values: [1, 2]})") << "as the runner prints it";
}

TEST_F(Utils, DataAssetLoadsOnFirstUseAndOnlyAsItsOwnType) {
  // The instance is shared, so an earlier user may have left one behind.
  UtilTestTuning::Forget();
  EXPECT_EQ(UtilTestTuning::Instance(), nullptr);  // no file yet; tried again on the next use

  files["resources/UtilTestTuning.json"] = R"({"type": "OtherAsset", "speed": 3})";
  // A file naming another type is refused even though its speed would fit.
  EXPECT_EQ(UtilTestTuning::Instance(), nullptr);
  files["resources/UtilTestTuning.json"] = R"({"type": "UtilTestTuning", "speed": "fast"})";
  EXPECT_EQ(UtilTestTuning::Instance(), nullptr);
  // 1e400 is too large for a double, 1e300 fits a double but not a float, and nested arrays are no
  // number at all. Each refusal yields null and is not remembered, so the next call reads the file
  // again.
  for (const char* speed : {"1e400", "1e300", "[[[[]]]]"}) {
    files["resources/UtilTestTuning.json"] = std::string(R"({"type": "UtilTestTuning", "speed": )") + speed + "}";
    EXPECT_EQ(UtilTestTuning::Instance(), nullptr) << speed;
  }

  files["resources/UtilTestTuning.json"] =
      R"({"type": "UtilTestTuning", "speed": 2.5, "names": ["a", "b"], "orientation": "LandscapeRight"})";
  UtilTestTuning* t = UtilTestTuning::Instance();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->speed, 2.5f);
  EXPECT_EQ(t->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t->orientation, ScreenOrientation::LandscapeRight);
  files["resources/UtilTestTuning.json"] = R"({"type": "UtilTestTuning", "speed": 9})";
  // Once loaded, the asset is not read again, so the new file text has no effect.
  EXPECT_EQ(UtilTestTuning::Instance(), t);  // kept

  // From here t no longer points to the current instance.
  UtilTestTuning::Replace(7);
  EXPECT_EQ(UtilTestTuning::Instance()->speed, 7);
  UtilTestTuning::Forget();
}

}  // namespace
