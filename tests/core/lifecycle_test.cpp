// Hook order, activation, destruction and references that read as empty.
#include "platform/core/registry.h"
#include "support/fixture.h"

using namespace al;

namespace {
// Runs the engine through scene loads, spawning, destruction and whole frames, and checks which
// component hooks run and in what order. Probe's hooks pass a line with their label to Note, which
// appends it to the running test's log through the shared pointer g_log. The Lifecycle fixture
// sets that pointer for the span of one test. A test typically puts scene JSON into `files`, opens
// the scene, clears the log to drop earlier hooks, runs frames and compares the whole list, so a
// missing or extra hook fails as surely as a misplaced one.
std::vector<std::string>* g_log = nullptr;
// Drops the line while g_log is null, so a hook that runs outside a test's SetUp and TearDown has
// no effect.
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}
}  // namespace

class Probe : public Component {
  AL_COMPONENT(Probe, Component)
 public:
  std::string label = "?";
  Ref<GameObject> spawnOnStart;
  Ref<Probe> buddy;
  void Awake() override { Note("Awake " + label); }
  void OnEnable() override { Note("OnEnable " + label); }
  // Logs before it spawns, so the hooks of the copy land after this line in the log. The copy
  // becomes a child of this object; an empty reference spawns nothing.
  void Start() override {
    Note("Start " + label);
    if (spawnOnStart) Instantiate(spawnOnStart.get(), gameObject());
  }
  void Update() override { Note("Update " + label); }
  void LateUpdate() override { Note("LateUpdate " + label); }
  void OnDisable() override { Note("OnDisable " + label); }
  void OnDestroy() override { Note("OnDestroy " + label); }
};
// These strings are the keys the scene texts below use, so renaming one here means renaming it
// there.
AL_REGISTER(Probe) {
  r.field("label", &Probe::label);
  r.field("spawnOnStart", &Probe::spawnOnStart);
  r.field("buddy", &Probe::buddy);
}

class Lifecycle : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Set after the base fixture is up, so hooks run by the base set-up would not reach the log.
    g_log = &log;
  }
  void TearDown() override {
    // Cleared before the engine is torn down: `log` dies before the base class's members do, and a
    // hook run that late would otherwise write to a dead vector.
    g_log = nullptr;
    EngineFixture::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(Lifecycle, CreationHooksOfASceneRunBeforeAnyFirstFrameHook) {
  files["scenes/A.json"] = R"({"objects": [
    {"name": "P", "components": [{"type": "Probe", "label": "p"}],
     "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]},
                  {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}]}
  ]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  // Awake and OnEnable run as a pair for one component before the next is woken, parent before
  // child. Off is inactive, so its Probe gets neither.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake p", "OnEnable p", "Awake c", "OnEnable c"}));
  log.clear();
  frames(1);
  // Each phase goes through both probes before the next phase begins, so "Start c" comes ahead of
  // "Update p".
  EXPECT_EQ(log, (std::vector<std::string>{"Start p", "Start c", "Update p", "Update c", "LateUpdate p",
                                           "LateUpdate c"}));
  log.clear();
  engine->findScene("A")->roots()[0]->Find("Off")->SetActive(true);
  // No frame runs between SetActive and this check, so both hooks must run inside the call.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake off", "OnEnable off"}));
  EXPECT_NE(trace().find("0 0.000 active A/P/Off 1"), std::string::npos);
}

TEST_F(Lifecycle, DisabledComponentGetsNoHooksUntilEnabled) {
  files["scenes/A.json"] = R"({"objects": [
    {"name": "P", "components": [{"type": "Probe", "label": "p", "enabled": false}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  frames(2);
  // Awake follows the active state of the object, not the component's enabled flag; two frames
  // then add nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake p"}));
  log.clear();
  auto* p = engine->findScene("A")->roots()[0]->GetComponent<Probe>();
  p->setEnabled(true);
  frames(1);
  // Start was held back during the disabled frames and now runs ahead of Update in the first
  // enabled one.
  EXPECT_EQ(log, (std::vector<std::string>{"OnEnable p", "Start p", "Update p", "LateUpdate p"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndReferencesReadEmpty) {
  GameObject* a = engine->createObject("A");
  auto* probe = a->AddComponent<Probe>();
  probe->label = "a";
  Ref<Probe> ref(probe);
  Ref<GameObject> objRef(a);
  frames(1);
  log.clear();
  // Destroy only schedules the removal. The object still gets its Update and LateUpdate in the
  // coming frame, then OnDisable and OnDestroy at its end.
  Destroy(a);
  EXPECT_TRUE(ref);  // still there during the frame
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(log, (std::vector<std::string>{"Update a", "LateUpdate a", "OnDisable a", "OnDestroy a"}));
  // The object and its Probe go together but give a single trace line.
  EXPECT_EQ(traceLines("destroy").size(), 1u);
  // A new object reusing the slot does not revive the old reference.
  GameObject* b = engine->createObject("B");
  EXPECT_FALSE(objRef);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Lifecycle, DestroyingOnlyAComponentKeepsItsObject) {
  GameObject* a = engine->createObject("A");
  auto* probe = a->AddComponent<Probe>();
  Ref<Probe> ref(probe);
  Destroy(probe);
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(a));
  // The component is gone from its object's list as well, not just from behind the reference.
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
}

TEST_F(Lifecycle, InstantiateCopiesLocalValuesAndRedirectsInnerReferences) {
  // Parent has an offset and a scale so that local and world values of the copy differ. Template's
  // buddy points inside its own tree, Inner's buddy points outside it, and the two must be treated
  // differently.
  files["scenes/A.json"] = R"({"objects": [
    {"name": "Parent", "position": [100, 0, 0], "scale": [2, 2, 1]},
    {"name": "Template", "active": false, "position": [5, 6, 0], "tag": "Player",
     "components": [{"type": "Probe", "label": "t", "buddy": {"ref": "./Inner"}}],
     "children": [{"name": "Inner", "components": [{"type": "Probe", "label": "inner", "buddy": {"ref": "Other"}}]}]},
    {"name": "Other", "components": [{"type": "Probe", "label": "other"}]}
  ]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  Scene* s = engine->findScene("A");
  GameObject* parent = s->roots()[0];
  GameObject* tmpl = s->roots()[1];
  GameObject* copy = Instantiate(tmpl, parent);
  copy->SetActive(true);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->transform().localPosition(), Vec3(5, 6, 0));
  // The local (5, 6) passes through Parent's scale 2 and offset 100: x = 100 + 2 * 5 = 110, y = 2
  // * 6 = 12.
  EXPECT_EQ(copy->transform().position(), Vec3(110, 12, 0));
  EXPECT_EQ(copy->tag(), "Player");
  auto* cp = copy->GetComponent<Probe>();
  EXPECT_EQ(cp->buddy.get(), copy->Find("Inner")->GetComponent<Probe>());  // inside: redirected
  // A target outside the copied tree is kept as it is. Other is still root 2 because the copy went
  // under Parent and not among the roots.
  EXPECT_EQ(copy->Find("Inner")->GetComponent<Probe>()->buddy.get(), s->roots()[2]->GetComponent<Probe>());
  EXPECT_EQ(traceLines("spawn").size(), 1u);
  EXPECT_NE(traceLines("spawn")[0].find("spawn A/Parent/Template id="), std::string::npos);
}

TEST_F(Lifecycle, ObjectsSpawnedDuringAFrameStartInTheNextFirstFramePass) {
  files["scenes/A.json"] = R"({"objects": [
    {"name": "Spawner", "components": [{"type": "Probe", "label": "s", "spawnOnStart": {"ref": "T"}}]},
    {"name": "T", "active": true, "components": [{"type": "Probe", "label": "t"}]}
  ]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  frames(1);
  // The copy was created in Start: it wakes at once and starts in the next frame.
  auto it = std::find(log.begin(), log.end(), "Start s");
  ASSERT_NE(it, log.end());
  // The copy wakes inside Instantiate, so its line directly follows "Start s", ahead of what the
  // original T logs in its own Start.
  EXPECT_EQ(*(it + 1), "Awake t");
  log.clear();
  frames(1);
  // The original T shares the label but had its Start in the first frame, so the one line counted
  // here belongs to the copy.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Start t"), 1);
}

TEST_F(Lifecycle, SingleLoadReplacesScenesButNotSurvivors) {
  files["scenes/A.json"] = R"({"objects": [{"name": "Keep", "components": [{"type": "Probe", "label": "k"}]},
                                           {"name": "Drop", "components": [{"type": "Probe", "label": "d"}]}]})";
  files["scenes/B.json"] = R"({"objects": [{"name": "New"}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  GameObject* keep = engine->findScene("A")->roots()[0];
  DontDestroyOnLoad(keep);
  ASSERT_TRUE(engine->loadScene("B", LoadSceneMode::Single));
  EXPECT_TRUE(Ref<GameObject>(keep));
  // A path begins with the name of the holding scene, so this shows that Keep was moved to a scene
  // of its own.
  EXPECT_EQ(keep->path(), "DontDestroyOnLoad/Keep");
  EXPECT_EQ(engine->activeScene()->name(), "B");
  std::vector<std::string> names;
  for (Scene* s : engine->loadedScenes()) names.push_back(s->name());
  // The scene of the survivors counts as loaded and is listed ahead of B, though B is the active
  // one.
  EXPECT_EQ(names, (std::vector<std::string>{"DontDestroyOnLoad", "B"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "OnDestroy d"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "OnDestroy k"), log.end());
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveAndRemoved) {
  GameObject* a = engine->createObject("A");
  a->AddComponent<Probe>()->label = "a";
  GameObject* b = engine->createObject("B");
  b->AddComponent<Probe>()->label = "b";
  // Both probes match here, and the one created first is returned.
  EXPECT_EQ(FindObjectOfType<Probe>()->label, "a");
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Probe>()->label, "b");
  Destroy(b);
  frames(1);
  // A still exists but is inactive, and B was removed at the end of the frame, so nothing is left
  // to find.
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
}

// Unloads the named scene in its first Update, then clears the name so that later Updates do
// nothing. It touches its own field after the unload, so place it in a scene other than the one it
// names.
class Unloader : public Component {
  AL_COMPONENT(Unloader, Component)
 public:
  std::string sceneName;
  void Update() override {
    if (!sceneName.empty()) SceneManager::UnloadScene(sceneName);
    sceneName.clear();
  }
};
AL_REGISTER(Unloader) { r.field("sceneName", &Unloader::sceneName); }

TEST_F(Lifecycle, AnUnloadFromAHookSkipsWhatItRemovedInTheIterationInProgress) {
  files["scenes/A.json"] = R"({"objects": [{"name": "U", "components": [{"type": "Unloader", "sceneName": "B"}]},
                                           {"name": "P", "components": [{"type": "Probe", "label": "a"}]}]})";
  files["scenes/B.json"] = R"({"objects": [{"name": "P", "components": [{"type": "Probe", "label": "b"}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  ASSERT_TRUE(engine->loadScene("B", LoadSceneMode::Additive));
  log.clear();
  frames(1);
  // U (no probe) updates first and removes B: b's every-frame hook is skipped, a's is not.
  EXPECT_EQ(log, (std::vector<std::string>{"Start a", "Start b", "OnDisable b", "OnDestroy b", "Update a",
                                           "LateUpdate a"}));
  EXPECT_EQ(engine->findScene("B"), nullptr);
}

// Per-step hooks reach every class that has them: its own, a base's below Component, or one
// it keeps out of public view; order stays creation order across classes.
class StepHooks : public Component {
  AL_COMPONENT(StepHooks, Component)
 public:
  std::string label = "?";
  void FixedUpdate() override { Note("FixedUpdate " + label); }
  void LateUpdate() override { Note("LateUpdate " + label); }
};
AL_REGISTER(StepHooks) { r.field("label", &StepHooks::label); }

class InheritsStepHooks : public StepHooks {
  AL_COMPONENT(InheritsStepHooks, StepHooks)
};
// Registers no field of its own, yet the scene below sets "label" on it, so fields registered for
// StepHooks must be found through the base class.
AL_REGISTER(InheritsStepHooks) {}

// Update is protected here, so code outside cannot name HiddenUpdate::Update; a call through the
// Component base still reaches it.
class HiddenUpdate : public Component {
  AL_COMPONENT(HiddenUpdate, Component)

 protected:
  void Update() override { Note("Update hidden"); }
};
AL_REGISTER(HiddenUpdate) {}

TEST_F(Lifecycle, StepHooksReachOwnInheritedAndNonPublicOverridesInCreationOrder) {
  files["scenes/A.json"] = R"({"objects": [
    {"name": "A", "components": [{"type": "StepHooks", "label": "a"}, {"type": "HiddenUpdate"},
                                 {"type": "Probe", "label": "p"}, {"type": "InheritsStepHooks", "label": "b"}]}]})";
  ASSERT_TRUE(engine->openFirstScene("A"));
  frames(1);
  log.clear();
  engine->step(Engine::kFixedDeltaTime);
  // Label b shares its hooks with a but was created last, so its LateUpdate follows p's. Grouping
  // the calls by class would give a, b, p instead.
  EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate a", "FixedUpdate b", "Update hidden", "Update p",
                                           "LateUpdate a", "LateUpdate p", "LateUpdate b"}));
}
