// The per-frame relays, the generic singleton and the scene-context accessor.
#include "framework/load_scene_helper.h"
#include "framework/mono_singleton.h"
#include "framework/root_context.h"
#include "framework/scene_context.h"
#include "support/fixture.h"

using namespace al;

namespace {
struct Counter {
  int calls = 0;
  void Handle(Object*, const EventArgs&) { ++calls; }
};
}  // namespace

// Subscribing the same handler twice gives two calls per invocation, so the first round with
// subscribers leaves a at 2 and b at 1. One Unsubscribe takes away one of those registrations, and
// the next round adds one to each: 3 and 2.
TEST(Relay, SubscriptionsCountPerRegistrationAndUnsubscribeRemovesTheLatestOne) {
  MulticastEvent ev;
  Counter a, b;
  auto ha = EventHandler::Of<Counter, &Counter::Handle>(&a);
  auto hb = EventHandler::Of<Counter, &Counter::Handle>(&b);
  ev.Invoke(nullptr, EventArgs::Empty());  // no subscribers: nothing happens
  ev.Subscribe(ha);
  ev.Subscribe(ha);
  ev.Subscribe(hb);
  ev.Invoke(nullptr, EventArgs::Empty());
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 1);
  ev.Unsubscribe(ha);
  // The target takes part in the comparison: the same method bound to null matches neither a nor
  // b, so the count stays at 2.
  ev.Unsubscribe(EventHandler::Of<Counter, &Counter::Handle>(nullptr));  // not subscribed
  EXPECT_EQ(ev.Count(), 2u);
  ev.Invoke(nullptr, EventArgs::Empty());
  EXPECT_EQ(a.calls, 3);
  EXPECT_EQ(b.calls, 2);
}

TEST(Relay, AHandlerThatUnsubscribesDuringAnInvocationDoesNotDisturbIt) {
  MulticastEvent ev;
  struct Self {
    MulticastEvent* ev;
    int calls = 0;
    void Handle(Object*, const EventArgs&) {
      ++calls;
      // Removes itself while Invoke is still going through the subscribers. The Counter subscribed
      // after it must still be reached in that same round, hence one call for s and two for c.
      ev->Unsubscribe(EventHandler::Of<Self, &Self::Handle>(this));
    }
  } s{&ev};
  Counter c;
  ev.Subscribe(EventHandler::Of<Self, &Self::Handle>(&s));
  ev.Subscribe(EventHandler::Of<Counter, &Counter::Handle>(&c));
  ev.Invoke(nullptr, EventArgs::Empty());
  ev.Invoke(nullptr, EventArgs::Empty());
  EXPECT_EQ(s.calls, 1);
  EXPECT_EQ(c.calls, 2);
}

class TestSingleton : public MonoSingleton<TestSingleton> {
  using Base = MonoSingleton<TestSingleton>;
  AL_COMPONENT(TestSingleton, Base)
 public:
  // Static, so the counts go on across instances: a test can still read them after the component
  // they count has been destroyed.
  static inline int initialized = 0, finalized = 0;
  void OnInitialize() override { ++initialized; }
  void OnFinalize() override { ++finalized; }
};
AL_REGISTER(TestSingleton) {}

class Singleton : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The statics would carry over from the test before, so each test starts them again from zero.
    TestSingleton::initialized = TestSingleton::finalized = 0;
    readyCalls = 0;
    // The lambda captures nothing; the fixture travels as the handler's target and is cast back
    // from void*.
    TestSingleton::InstanceReady.Subscribe(EventHandler(this, [](void* t, Object*, const EventArgs&) {
      ++static_cast<Singleton*>(t)->readyCalls;
    }));
    engine->createObject("Anchor");  // an active scene to create objects in
  }
  void TearDown() override {
    TestSingleton::InstanceReady.Unsubscribe(EventHandler(this, nullptr));
    EngineFixture::TearDown();
  }
  int readyCalls = 0;
};

TEST_F(Singleton, InstanceCreatesExactlyOneNamedObjectAndInitializesOnce) {
  TestSingleton* a = TestSingleton::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name(), "TestSingleton");
  EXPECT_EQ(TestSingleton::Instance(), a);
  EXPECT_EQ(TestSingleton::initialized, 1);
  EXPECT_EQ(FindObjectsOfType<TestSingleton>().size(), 1u);
  EXPECT_TRUE(TestSingleton::Exists());
}

// The duplicate goes together with the object that carries it. The counts of 1 and 0 show that it
// ran neither hook, so the first instance's state is left alone.
TEST_F(Singleton, ASecondComponentLosesItsWholeObjectWithoutTouchingTheFirst) {
  TestSingleton* first = TestSingleton::Instance();
  GameObject* dup = engine->createObject("Dup");
  // Tells after the frame whether the object still exists; the plain pointer must not be followed
  // by then.
  Ref<GameObject> dupRef(dup);
  dup->AddComponent<TestSingleton>();
  frames(1);
  EXPECT_FALSE(dupRef);
  EXPECT_EQ(TestSingleton::Instance(), first);
  EXPECT_EQ(TestSingleton::initialized, 1);
  EXPECT_EQ(TestSingleton::finalized, 0);
}

TEST_F(Singleton, AfterDestructionTheNextReadCreatesANewOne) {
  TestSingleton* first = TestSingleton::Instance();
  Destroy(first->gameObject());
  frames(1);
  // Exists only looks, while Instance creates when there is none. It therefore has to be asked
  // before the Instance call below, which brings the initialize count to 2.
  EXPECT_FALSE(TestSingleton::Exists());
  EXPECT_EQ(TestSingleton::finalized, 1);
  EXPECT_NE(TestSingleton::Instance(), nullptr);
  EXPECT_EQ(TestSingleton::initialized, 2);
}

TEST_F(Singleton, QuitFinalizesOnceAndTheLaterDestructionDoesNothing) {
  TestSingleton::Instance();
  engine->applicationQuit();
  EXPECT_EQ(TestSingleton::finalized, 1);
  // The object itself outlives the quit and can still be found. Destroying it afterwards must not
  // finalize a second time.
  Destroy(FindObjectOfType<TestSingleton>()->gameObject());
  frames(1);
  EXPECT_EQ(TestSingleton::finalized, 1);
}

class ProbeContext : public SceneContext<ProbeContext> {
  AL_COMPONENT(ProbeContext, RootBaseContext)
 public:
  int marker = 0;
};
// Ties the "marker" key of a component in the scene JSON to the member, which is how the test
// below tells one scene's context from the other's.
AL_REGISTER(ProbeContext) { r.field("marker", &ProbeContext::marker); }

// Each Single load replaces the scene before it, so Instance moves from marker 1 to marker 2.
// Scene E has no ProbeContext, and unlike TestSingleton's accessor this one then gives null and
// creates nothing.
TEST_F(Singleton, ContextInstanceFollowsTheLoadedScene) {
  files["scenes/A.json"] = R"({"objects": [{"name": "C", "components": [{"type": "ProbeContext", "marker": 1}]}]})";
  files["scenes/B.json"] = R"({"objects": [{"name": "C", "components": [{"type": "ProbeContext", "marker": 2}]}]})";
  files["scenes/E.json"] = R"({"objects": [{"name": "Nothing"}]})";
  ASSERT_TRUE(engine->loadScene("A", LoadSceneMode::Single));
  EXPECT_EQ(ProbeContext::Instance()->marker, 1);
  ASSERT_TRUE(engine->loadScene("B", LoadSceneMode::Single));
  EXPECT_EQ(ProbeContext::Instance()->marker, 2);
  ASSERT_TRUE(engine->loadScene("E", LoadSceneMode::Single));
  EXPECT_EQ(ProbeContext::Instance(), nullptr);
}
