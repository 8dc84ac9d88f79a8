// Hierarchy changes made from disabling and destruction hooks: re-parenting, copying,
// destroying, scene loads and unloads while a subtree or a scene is being removed. Every case
// must leave a consistent hierarchy with each hook run at most once; the sanitizer build
// turns a freed object left in a list, or a copy nobody removes, into a failure.
#include <algorithm>

#include "platform/core/registry.h"
#include "support/fixture.h"

using namespace al;

// Declared early because the function pointers in HookCase take it by reference before the class
// is defined.
class HookCases;

namespace {

// One row of the test: `trigger` starts a removal, the chosen hook runs `act` in the middle of it,
// and `check` looks at the result two frames later. The members are plain function pointers, so
// the lambdas cannot capture; whatever `act` has to pass on to `check` goes through the fixture.
struct HookCase {
  const char* name;
  const char* who;   // label of the component whose hook acts
  const char* hook;  // "OnDisable" or "OnDestroy"
  void (*act)(HookCases&);
  void (*trigger)(HookCases&);  // what starts the removal
  void (*check)(HookCases&);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

// These are globals because the engine creates the components from scene files, which leaves no
// way to hand them the fixture.
std::vector<std::string> g_notes;
std::vector<std::string> g_errors;
// Null outside the test body, which keeps the hooks from acting while the fixture is set up or
// torn down.
const HookCase* g_case = nullptr;
HookCases* g_world = nullptr;
bool g_acted = false;

// Declared ahead of HookActor, whose hooks call it, and defined after HookCases, whose full
// definition it needs.
void RunAction(const std::string& label, const char* hook);

}  // namespace

// Notes every hook it receives and lets the two removal hooks run the current case's action. The
// default label matches no case, so a component without a label of its own cannot act.
class HookActor : public Component {
  AL_COMPONENT(HookActor, Component)
 public:
  std::string label = "?";
  void Awake() override { g_notes.push_back("Awake " + label); }
  void OnEnable() override { g_notes.push_back("OnEnable " + label); }
  void OnDisable() override {
    // The note is written before the action, so hooks that the action sets off are listed after
    // the one that caused them.
    g_notes.push_back("OnDisable " + label);
    RunAction(label, "OnDisable");
  }
  void OnDestroy() override {
    g_notes.push_back("OnDestroy " + label);
    RunAction(label, "OnDestroy");
  }
};
// Lets a scene file set the label, which is how a case finds its component.
AL_REGISTER(HookActor) { r.field("label", &HookActor::label); }

// Scene A: the inactive template T, P (child C) and Q; scene B: R; scene N: New.
class HookCases : public test::EngineFixture, public ::testing::WithParamInterface<HookCase> {
 public:
  void SetUp() override {
    EngineFixture::SetUp();
    g_notes.clear();
    g_errors.clear();
    g_world = this;
    g_acted = false;
    Debug::SetEnabled(true);
    // Keeps only the error lines, where the refusals that Logged() searches for appear.
    Debug::SetSink([](bool isError, const std::string& line) {
      if (isError) g_errors.push_back(line);
    });
    files["scenes/A.json"] = R"({"objects": [
      {"name": "T", "active": false, "components": [{"type": "HookActor", "label": "t"}]},
      {"name": "P", "components": [{"type": "HookActor", "label": "p"}],
       "children": [{"name": "C", "components": [{"type": "HookActor", "label": "c"}]}]},
      {"name": "Q", "components": [{"type": "HookActor", "label": "q"}]}]})";
    files["scenes/B.json"] = R"({"objects": [{"name": "R", "components": [{"type": "HookActor", "label": "r"}]}]})";
    files["scenes/N.json"] = R"({"objects": [{"name": "New", "components": [{"type": "HookActor", "label": "n"}]}]})";
    // A and B are loaded side by side, so a case can reach from a scene being removed into one
    // that stays. N remains a mere file until a case loads it.
    ASSERT_TRUE(engine->openFirstScene("A"));
    ASSERT_TRUE(engine->loadScene("B", LoadSceneMode::Additive));
    frames(1);
    // Looked up before any removal, while all five objects are alive.
    tmpl = At("A/T");
    p = At("A/P");
    c = At("A/P/C");
    q = At("A/Q");
    r = At("B/R");
    // Forgets the notes made by loading, so the counts in a case start from zero.
    g_notes.clear();
  }
  void TearDown() override {
    // Cleared before the base class tears down, so a hook that runs during that step finds no case
    // and does nothing.
    g_case = nullptr;
    g_world = nullptr;
    Debug::SetSink(nullptr);
    EngineFixture::TearDown();
  }

  // The live object at "Scene/Root/Child/...", or null.
  GameObject* At(const std::string& path) {
    // "A/P/C" splits into scene "A", root "P" and the remaining path "C", which the root looks up
    // itself. A path without a slash names no object and gives null.
    size_t slash = path.find('/');
    Scene* s = engine->findScene(path.substr(0, slash));
    if (!s || slash == std::string::npos) return nullptr;
    std::string rest = path.substr(slash + 1);
    size_t next = rest.find('/');
    // A root that has been removed but is still listed is skipped, so a live one with the same
    // name can be found after it.
    for (GameObject* root : s->roots())
      if (root->alive() && root->name() == rest.substr(0, next))
        return next == std::string::npos ? root : root->Find(rest.substr(next + 1));
    return nullptr;
  }
  int Count(const std::string& note) const { return static_cast<int>(std::count(g_notes.begin(), g_notes.end(), note)); }
  bool Logged(const std::string& needle) const {
    return std::any_of(g_errors.begin(), g_errors.end(), [&](auto& l) { return l.find(needle) != std::string::npos; });
  }
  // The case functions stand outside the class and reach the engine and the trace through these
  // public wrappers.
  Engine& Eng() { return *engine; }
  void Frames(int n) { frames(n); }
  std::vector<std::string> TraceLines(const std::string& needle) { return traceLines(needle); }

  // Every listed object is alive and points back at the list that holds it.
  void ExpectConsistentHierarchy() {
    // Walks each loaded scene from its roots with an explicit stack. An object that was moved but
    // left in its old list fails the parent check, and one listed in the wrong scene fails the
    // scene check.
    for (Scene* s : engine->loadedScenes()) {
      std::vector<GameObject*> stack;
      for (GameObject* root : s->roots()) {
        EXPECT_TRUE(root->alive()) << s->name() << " lists a removed root";
        EXPECT_EQ(root->parent(), nullptr);
        stack.push_back(root);
      }
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        EXPECT_EQ(o->scene(), s) << o->name();
        for (GameObject* ch : o->children()) {
          EXPECT_TRUE(ch->alive()) << o->path() << " lists a removed child";
          EXPECT_EQ(ch->parent(), o);
          stack.push_back(ch);
        }
      }
    }
  }

  // Plain pointers that own nothing and are not cleared when their object is removed. After the
  // removal a check may read through one only if its object survives the case; for the others it
  // uses At() or the counts.
  GameObject *tmpl = nullptr, *p = nullptr, *c = nullptr, *q = nullptr, *r = nullptr;
  GameObject* spawned = nullptr;  // what a copying hook returned
};

namespace {

void RunAction(const std::string& label, const char* hook) {
  // `g_case` is tested first because the other conditions read through it.
  if (!g_case || g_acted || label != g_case->who || std::string(hook) != g_case->hook) return;
  // Set before the action, because the action can lead back into the same hook: destroying P from
  // its own OnDisable must not start the action a second time.
  g_acted = true;
  g_case->act(*g_world);
}

void DestroyP(HookCases& w) { Destroy(w.p); }
// Has the signature of both an action and a trigger; one case uses it as both, to ask for the same
// unload twice.
void UnloadA(HookCases&) { SceneManager::UnloadScene("A"); }

// Hooks that ran for a component whose object was removed, exactly once each.
void ExpectRemovedOnce(HookCases& w, std::initializer_list<const char*> labels) {
  // Expects exactly one of each, so a skipped hook fails as well as a repeated one. It suits only
  // components that were enabled before the removal.
  for (const char* l : labels) {
    EXPECT_EQ(w.Count(std::string("OnDisable ") + l), 1) << l;
    EXPECT_EQ(w.Count(std::string("OnDestroy ") + l), 1) << l;
  }
}

// Rows give name, label, hook, action, trigger and check. A refused operation must leave the
// hierarchy as it was and log an error that names the object; an accepted one must be carried out
// in full, even though another removal is already running.
const HookCase kCases[] = {
    {"MovingAChildOutIsRefused", "p", "OnDestroy", [](HookCases& w) { w.c->SetParent(w.q); }, DestroyP,
     [](HookCases& w) {
       // Q must not have received the child, not even for a moment that leaves it in Q's list.
       EXPECT_TRUE(w.q->children().empty());
       EXPECT_EQ(w.At("A/P/C"), nullptr);
       ExpectRemovedOnce(w, {"p", "c"});
       EXPECT_TRUE(w.Logged("SCENE: cannot move \"A/P/C\""));
     }},
    {"CopyingUnderTheDyingObjectIsRefused", "p", "OnDestroy",
     [](HookCases& w) { w.spawned = Instantiate(w.tmpl, w.p); }, DestroyP,
     [](HookCases& w) {
       EXPECT_EQ(w.spawned, nullptr);
       // No Awake means the refusal came before any component of the copy was started.
       EXPECT_EQ(w.Count("Awake t"), 0);
       EXPECT_EQ(w.Eng().findScene("A")->roots().size(), 2u);  // T and Q
       EXPECT_TRUE(w.Logged("SCENE: cannot copy \"A/T\" under \"A/P\""));
     }},
    {"MovingTheDyingObjectItselfIsRefused", "p", "OnDestroy", [](HookCases& w) { w.p->SetParent(w.q); },
     DestroyP,
     [](HookCases& w) {
       EXPECT_TRUE(w.q->children().empty());
       ExpectRemovedOnce(w, {"p", "c"});
       EXPECT_TRUE(w.Logged("SCENE: cannot move \"A/P\""));
     }},
    {"MovingAnObjectIntoTheDyingSubtreeIsRefused", "p", "OnDestroy", [](HookCases& w) { w.q->SetParent(w.c); },
     DestroyP,
     [](HookCases& w) {
       // Q stays a live root of its scene: a refused move must not detach it from its old place
       // first.
       EXPECT_EQ(w.At("A/Q"), w.q);
       EXPECT_EQ(w.Count("OnDestroy q"), 0);
       EXPECT_TRUE(w.Logged("SCENE: cannot move \"A/Q\""));
     }},
    {"DestroyingAnotherObjectRemovesItInTheSameFrame", "p", "OnDestroy", [](HookCases& w) { Destroy(w.q); },
     DestroyP, [](HookCases& w) { ExpectRemovedOnce(w, {"p", "c", "q"}); }},
    {"DestroyingTheDyingObjectsParentRemovesIt", "c", "OnDestroy", [](HookCases& w) { Destroy(w.p); },
     [](HookCases& w) { Destroy(w.c); }, [](HookCases& w) { ExpectRemovedOnce(w, {"p", "c"}); }},
    {"DestroyingAnObjectOfAnotherScene", "p", "OnDestroy", [](HookCases& w) { Destroy(w.r); }, DestroyP,
     [](HookCases& w) {
       ExpectRemovedOnce(w, {"p", "c", "r"});
       // Only the object goes; scene B itself stays loaded with no roots.
       EXPECT_TRUE(w.Eng().findScene("B")->roots().empty());
     }},
    {"UnloadingTheDyingObjectsScene", "c", "OnDestroy", UnloadA, DestroyP,
     [](HookCases& w) {
       EXPECT_EQ(w.Eng().findScene("A"), nullptr);
       // q goes too, because the unload takes the whole scene and not just the subtree that was
       // already dying.
       ExpectRemovedOnce(w, {"p", "c", "q"});
       EXPECT_EQ(w.TraceLines("scene.unload").size(), 1u);
     }},
    {"UnloadingASceneAgainWhileItUnloads", "p", "OnDestroy", UnloadA, UnloadA,
     [](HookCases& w) {
       EXPECT_EQ(w.Eng().findScene("A"), nullptr);
       ExpectRemovedOnce(w, {"p", "c", "q"});
       // Both the trigger and the hook ask for the unload, but it may be carried out only once.
       EXPECT_EQ(w.TraceLines("scene.unload").size(), 1u);
     }},
    {"LoadingASceneInPlaceOfAllOthers", "p", "OnDestroy",
     [](HookCases&) { SceneManager::LoadScene("N", LoadSceneMode::Single); }, DestroyP,
     [](HookCases& w) {
       EXPECT_EQ(w.Eng().activeScene()->name(), "N");
       EXPECT_EQ(w.Eng().loadedScenes().size(), 1u);
       // A single load removes every other scene, so r in scene B goes along with the objects of
       // A.
       ExpectRemovedOnce(w, {"p", "c", "q", "r"});
       EXPECT_EQ(w.Count("Awake n"), 1);
     }},
    {"CopyingIntoASceneBeingUnloadedIsRefused", "p", "OnDestroy",
     [](HookCases& w) { w.spawned = Instantiate(w.q); }, UnloadA,
     [](HookCases& w) {
       EXPECT_EQ(w.spawned, nullptr);
       EXPECT_EQ(w.Count("Awake q"), 0);
       // No parent is given, so the copy would have gone into scene A, which is on its way out.
       EXPECT_TRUE(w.Logged("SCENE: cannot copy \"A/Q\" into scene \"A\""));
     }},
    {"CopyingARemovedTemplateIsRefused", "p", "OnDestroy",
     [](HookCases& w) { w.spawned = Instantiate(w.tmpl, w.r); }, UnloadA,  // T goes first
     [](HookCases& w) {
       // The parent R is alive in a scene that stays, so it is the removed template that causes
       // this refusal.
       EXPECT_EQ(w.spawned, nullptr);
       EXPECT_TRUE(w.At("B/R")->children().empty());
       EXPECT_TRUE(w.Logged("SCENE: cannot copy \"A/T\""));
     }},
    {"AComponentAddedToTheDyingObjectGetsNoHooks", "p", "OnDestroy",
     [](HookCases& w) {
       auto* added = w.p->AddComponent<HookActor>();
       ASSERT_NE(added, nullptr);
       added->label = "added";
     },
     DestroyP,
     [](HookCases& w) {
       EXPECT_EQ(w.Count("OnEnable added"), 0);
       EXPECT_EQ(w.Count("OnDestroy added"), 0);
       // The inactive template T is not counted, and the component added to P must not turn up
       // either.
       EXPECT_EQ(FindObjectsOfType<HookActor>().size(), 2u);  // q and r
     }},
    {"KeepingTheDyingObjectAcrossLoadsIsRefused", "p", "OnDestroy", [](HookCases& w) { DontDestroyOnLoad(w.p); },
     DestroyP,
     [](HookCases& w) {
       EXPECT_EQ(w.Eng().loadedScenes().size(), 2u);  // A and B: DontDestroyOnLoad stays empty
       ExpectRemovedOnce(w, {"p", "c"});
       EXPECT_TRUE(w.Logged("SCENE: cannot keep \"A/P\""));
     }},
    {"ADisablingHookThatDestroysItsObject", "p", "OnDisable", [](HookCases& w) { Destroy(w.p); },
     [](HookCases& w) { w.p->SetActive(false); },
     [](HookCases& w) {
       EXPECT_EQ(w.At("A/P"), nullptr);
       // The hook runs inside SetActive, before any destruction has begun. The destroy it asks for
       // must not disable P or C a second time.
       ExpectRemovedOnce(w, {"p", "c"});
     }},
    {"ADisablingHookThatUnloadsItsSceneDuringADestroy", "c", "OnDisable", UnloadA, DestroyP,
     [](HookCases& w) {
       EXPECT_EQ(w.Eng().findScene("A"), nullptr);
       // The unload is asked for while P's subtree is still being disabled; p and c belong to both
       // removals and still get each hook once.
       ExpectRemovedOnce(w, {"p", "c", "q"});
     }},
};

}  // namespace

TEST_P(HookCases, LeaveAConsistentHierarchyAndRunEachHookOnce) {
  // From here on the hooks can act; everything before this only made notes.
  g_case = &GetParam();
  g_case->trigger(*this);
  // Gives removals and scene loads that wait for a frame the time to finish before anything is
  // checked.
  frames(2);
  // A row with a wrong label or hook name would otherwise test nothing and could still pass.
  EXPECT_TRUE(g_acted) << "the hook under test never ran";
  GetParam().check(*this);
  ExpectConsistentHierarchy();
  // Covers every label in use, including those a row does not check. A component that was never
  // removed counts zero, which is allowed.
  for (const char* l : {"p", "c", "q", "r", "t", "n", "added"}) {
    EXPECT_LE(Count(std::string("OnDisable ") + l), 1) << l;
    EXPECT_LE(Count(std::string("OnDestroy ") + l), 1) << l;
  }
}

// The row names become test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Hooks, HookCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HookCase>& i) { return std::string(i.param.name); });
