// Timed sequences: ordering, waits in game time, and ending with their owner.
#include "platform/core/registry.h"
#include "support/fixture.h"

using namespace al;

namespace {
std::vector<std::string>* g_events = nullptr;
// Stores the tag with the current frame number, as in "a@1", so one string checks both order and
// timing. Does nothing while g_events is null, as it is outside a test.
void Note(const std::string& s) {
  if (g_events) g_events->push_back(s + "@" + std::to_string(Engine::current().frameCount()));
}
}  // namespace

class SeqOwner : public Component {
  AL_COMPONENT(SeqOwner, Component)
 public:
  int counter = 0;
  // The tag is taken by value because the coroutine keeps its own copy; a reference to the
  // caller's temporary would dangle after the first wait.
  Seq Frames(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
      Note(tag);
      co_await NextFrame{};
    }
  }
  Seq Timed() {
    Note("t0");
    co_await WaitForSeconds(1.0f);
    Note("t1");
    co_await WaitForSeconds(0.5f);
    Note("t2");
  }
  Seq Until() {
    // The lambda captures this, so each test reads the counter as it is then, not as it was at the
    // start.
    co_await WaitUntil([this] { return counter > 2; });
    Note("until");
  }
  Seq EndOfFrame() {
    co_await WaitForEndOfFrame{};
    Note("eof");
  }
  Seq Named() {
    Note("named");
    co_return;
  }
  void Ping() { Note("ping"); }
};
// These names are what StartCoroutine and Invoke look up when given a text; "Missing" is not among
// them, so starting it returns false.
AL_REGISTER(SeqOwner) {
  r.sequence("Named", &SeqOwner::Named);
  r.method("Ping", &SeqOwner::Ping);
}

class Sequences : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_events = &events;
    owner = engine->createObject("O")->AddComponent<SeqOwner>();
    frames(1);  // frame 0 at time 0
  }
  void TearDown() override {
    g_events = nullptr;
    EngineFixture::TearDown();
  }
  std::vector<std::string> events;
  SeqOwner* owner = nullptr;
};

TEST_F(Sequences, RunAtOnceThenResumeOncePerFrameInStartOrder) {
  StartCoroutine(owner, owner->Frames("a", 3));
  StartCoroutine(owner, owner->Frames("b", 2));
  // Sequence b is resumed in frame 2 as well, but its loop is over, so it ends without a note.
  frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"a@0", "b@0", "a@1", "b@1", "a@2"}));
}

TEST_F(Sequences, SecondsWaitEndsInTheFirstFrameAtOrAfterTheTarget) {
  // dt = 0.3: frames at 0, 0.3, 0.6, 0.9, 1.2, ...
  StartCoroutine(owner, owner->Timed());
  // The first wait ends at 1.2 s, frame 4. The second counts from there, not from 1.0: its target
  // of 1.7 s is first passed at 1.8 s, frame 6.
  for (int i = 0; i < 8; ++i) engine->step(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"t0@0", "t1@4", "t2@6"}));
}

TEST_F(Sequences, TimeScaleStretchesWaits) {
  engine->setTimeScale(0.5f);
  StartCoroutine(owner, owner->Timed());
  // Each step adds 1/120 s of game time, so t1 comes at frame 120. The second wait would need 60
  // more frames, and only 10 are left.
  for (int i = 0; i < 130; ++i) engine->step(1.0f / 60);
  EXPECT_EQ(events.size(), 2u);  // 1 s of game time takes 2 s of frames
  EXPECT_EQ(events[1], "t1@120");
}

TEST_F(Sequences, ConditionIsTestedOncePerFrameFromTheNextFrame) {
  StartCoroutine(owner, owner->Until());
  owner->counter = 3;
  EXPECT_TRUE(events.empty());
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"until@1"}));
}

TEST_F(Sequences, EndOfFrameRunsAfterTheFramePass) {
  StartCoroutine(owner, owner->EndOfFrame());
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"eof@1"}));
}

TEST_F(Sequences, EndWithTheirOwnerAndCanBeStopped) {
  SeqId a = StartCoroutine(owner, owner->Frames("a", 100));
  auto* other = engine->createObject("P")->AddComponent<SeqOwner>();
  StartCoroutine(other, other->Frames("b", 100));
  frames(1);
  StopCoroutine(a);
  Destroy(other->gameObject());
  frames(3);
  // The object goes at the end of frame 2, so its sequence still runs in frame 2.
  EXPECT_EQ(events, (std::vector<std::string>{"a@0", "b@0", "a@1", "b@1", "b@2"}));
  // Both sequences had most of their 100 rounds left, so an empty scheduler shows that they were
  // removed and did not just finish.
  EXPECT_EQ(engine->scheduler().size(), 0u);
}

TEST_F(Sequences, StartByRegisteredNameAndDelayedCalls) {
  EXPECT_TRUE(StartCoroutine(owner, "Named"));
  EXPECT_FALSE(StartCoroutine(owner, "Missing"));
  Invoke(owner, "Ping", 0.5f);
  until(1.0);
  EXPECT_EQ(events, (std::vector<std::string>{"named@0", "ping@30"}));
}
