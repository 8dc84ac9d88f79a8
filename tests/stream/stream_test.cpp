// Event streams: operators, composition over a drag, repetition, and disposal with the owner.
#include <memory>
#include <string>
#include <vector>

#include "platform/stream/observable_trigger.h"
#include "support/fixture.h"

using namespace al;

namespace {

PointerEventData At(float x, float y) {
  PointerEventData e;
  e.position = {x, y};
  return e;
}

std::string Str(const Pair<Vec3>& p) {
  auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
  return n(p.previous.x) + "," + n(p.previous.y) + ">" + n(p.current.x) + "," + n(p.current.y);
}

// Begin, drag and end streams of one draggable thing.
struct DragSubjects {
  Subject<int> begin, drag, end;
  // On each begin while `enabled` holds, the drags until the end, cut off by a drag that
  // finds `enabled` false, paired, repeated.
  Observable<Pair<int>> pairs(const bool& enabled) {
    Observable<int> drags = drag.AsObservable();
    return begin.AsObservable()
        .Where([&enabled](int) { return enabled; })
        .SelectMany([drags](int) { return drags; })
        .TakeUntil(end.AsObservable())
        .TakeWhile([&enabled](int) { return enabled; })
        .Pairwise()
        .Repeat();
  }
};

}  // namespace

TEST(StreamOperators, WhereSelectPairwise) {
  Subject<int> s;
  std::vector<std::string> out;
  s.AsObservable()
      .Where([](int v) { return v % 2 == 0; })
      .Select([](int v) { return std::to_string(v * 10); })
      .Pairwise()
      .Subscribe([&](const Pair<std::string>& p) { out.push_back(p.previous + ">" + p.current); });
  for (int v = 1; v <= 6; ++v) s.OnNext(v);
  EXPECT_EQ(out, (std::vector<std::string>{"20>40", "40>60"}));
}

TEST(StreamOperators, TakeUntilAndTakeWhileCompleteOnceAndReleaseTheirSources) {
  Subject<int> s, stop;
  std::vector<int> got;
  int completed = 0;
  s.AsObservable().TakeUntil(stop.AsObservable()).Subscribe([&](int v) { got.push_back(v); }, [&] { ++completed; });
  s.AsObservable().TakeWhile([](int v) { return v < 3; }).Subscribe([&](int v) { got.push_back(100 + v); },
                                                                     [&] { ++completed; });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(s.ObserverCount(), 2);
  s.OnNext(3);  // ends the TakeWhile
  stop.OnNext(0);
  stop.OnNext(0);
  s.OnNext(4);
  EXPECT_EQ(got, (std::vector<int>{1, 101, 2, 102, 3}));
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(s.ObserverCount(), 0);
  EXPECT_EQ(stop.ObserverCount(), 0);
}

TEST(StreamOperators, RepeatResubscribesAfterEachCompletionButNotOnAFinishedSource) {
  Subject<int> s, stop;
  std::vector<int> got;
  s.AsObservable().TakeUntil(stop.AsObservable()).Pairwise().Repeat().Subscribe([&](const Pair<int>& p) {
    got.push_back(p.previous * 10 + p.current);
  });
  s.OnNext(1);
  s.OnNext(2);
  stop.OnNext(0);  // the new round subscribes during this event and does not see it
  s.OnNext(3);     // the pairing starts afresh in the new round
  s.OnNext(4);
  EXPECT_EQ(got, (std::vector<int>{12, 34}));

  Subject<int> finished;
  finished.OnCompleted();
  int completed = 0;
  finished.AsObservable().Repeat().Subscribe([](int) {}, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
}

TEST(StreamOperators, DragPipelineKeepsASteadyNumberOfSubscriptions) {
  DragSubjects d;
  bool enabled = true;
  int pairs = 0;
  d.pairs(enabled).Subscribe([&](const Pair<int>&) { ++pairs; });
  for (int i = 0; i < 50; ++i) {
    d.begin.OnNext(0);
    d.drag.OnNext(1);
    d.drag.OnNext(2);
    EXPECT_EQ(d.drag.ObserverCount(), 1);
    d.end.OnNext(0);
  }
  EXPECT_EQ(pairs, 50);
  // Between drags the pipeline waits on one begin and one end subscription only.
  EXPECT_EQ(d.begin.ObserverCount(), 1);
  EXPECT_EQ(d.drag.ObserverCount(), 0);
  EXPECT_EQ(d.end.ObserverCount(), 1);
}

TEST(StreamOperators, DisposeStopsDeliveryEvenWithinTheSameEvent) {
  Subject<int> s;
  std::vector<std::string> got;
  Disposable second;
  s.AsObservable().Subscribe([&](int v) {
    got.push_back("a" + std::to_string(v));
    second.Dispose();
  });
  second = s.AsObservable().Select([](int v) { return v; }).Subscribe([&](int v) {
    got.push_back("b" + std::to_string(v));
  });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_TRUE(second.IsDisposed());
  EXPECT_EQ(s.ObserverCount(), 1);
}

// The drag handle of a scene: follows drags of its own object's trigger while interactable.
class DragProbe : public Component {
  AL_COMPONENT(DragProbe, Component)
 public:
  ObservableEventTrigger* trigger = nullptr;
  bool interactable = true;
  std::vector<std::string>* moves = nullptr;
  int* filterRuns = nullptr;

  void Build() {
    ObservableEventTrigger* t = trigger;
    t->OnBeginDragAsObservable()
        .Where([this](const PointerEventData&) {
          ++*filterRuns;
          return interactable;
        })
        .SelectMany([t](const PointerEventData&) { return t->OnDragAsObservable(); })
        .TakeUntil(t->OnEndDragAsObservable())
        .TakeWhile([this](const PointerEventData&) {
          ++*filterRuns;
          return interactable;
        })
        .Select([](const PointerEventData& e) { return Vec3(e.position); })
        .Pairwise()
        .RepeatUntilDestroy(this)
        .Subscribe([this](const Pair<Vec3>& p) { moves->push_back(Str(p)); })
        .AddTo(this);
  }
};
AL_REGISTER(DragProbe) {}

class Streams : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    handle = engine->createObject("Handle");
    trigger = handle->AddComponent<ObservableEventTrigger>();
    probe = addProbe(handle, trigger);
  }
  DragProbe* addProbe(GameObject* on, ObservableEventTrigger* source) {
    auto* p = on->AddComponent<DragProbe>();
    p->trigger = source;
    p->moves = &moves;
    p->filterRuns = &filterRuns;
    p->Build();
    return p;
  }
  void begin(float x = 0, float y = 0) {
    auto e = At(x, y);
    trigger->OnBeginDrag(e);
  }
  void drag(float x, float y) {
    auto e = At(x, y);
    trigger->OnDrag(e);
  }
  void end() {
    auto e = At(0, 0);
    trigger->OnEndDrag(e);
  }
  GameObject* handle = nullptr;
  ObservableEventTrigger* trigger = nullptr;
  DragProbe* probe = nullptr;
  std::vector<std::string> moves;
  int filterRuns = 0;
};

TEST_F(Streams, DragsArePairedWithinEachDragAndTheStreamRepeats) {
  drag(1, 1);  // no drag has begun
  begin();
  drag(10, 0);  // the first drag only starts the pairing
  drag(15, 2);
  drag(20, 4);
  end();
  drag(99, 99);  // after the end
  begin();
  drag(0, 0);
  drag(5, 5);
  end();
  EXPECT_EQ(moves, (std::vector<std::string>{"10,0>15,2", "15,2>20,4", "0,0>5,5"}));
}

TEST_F(Streams, SwitchingOffInteractableCutsTheDragAndIgnoresNewOnes) {
  begin();
  drag(1, 0);
  drag(2, 0);
  probe->interactable = false;
  drag(3, 0);  // ends this drag's stream
  probe->interactable = true;
  drag(4, 0);  // the same drag is no longer followed
  drag(5, 0);
  end();
  probe->interactable = false;
  begin();  // filtered out
  drag(6, 0);
  drag(7, 0);
  end();
  probe->interactable = true;
  begin();
  drag(8, 0);
  drag(9, 0);
  EXPECT_EQ(moves, (std::vector<std::string>{"1,0>2,0", "8,0>9,0"}));
}

TEST_F(Streams, RemovingTheOwnerStopsDeliveryBeforeAnyOperatorRuns) {
  // A second probe on another object listens to the same trigger.
  GameObject* other = engine->createObject("Other");
  DragProbe* second = addProbe(other, trigger);
  begin();
  drag(1, 0);
  drag(2, 0);
  EXPECT_EQ(moves.size(), 2u);  // one pair for each probe
  Destroy(second);
  drag(3, 0);  // removal comes at the end of the frame
  EXPECT_EQ(moves.size(), 4u);
  frames(1);
  int runsBefore = filterRuns;
  drag(4, 0);
  end();
  begin();
  drag(5, 0);
  drag(6, 0);
  // Only the first probe's filters ran: 1 for drag 4, 1 for the begin, 2 for drags 5, 6.
  EXPECT_EQ(filterRuns - runsBefore, 4);
  EXPECT_EQ(moves, (std::vector<std::string>{"1,0>2,0", "1,0>2,0", "2,0>3,0", "2,0>3,0", "3,0>4,0", "5,0>6,0"}));
}

TEST_F(Streams, ACopiedTriggerHasStreamsOfItsOwn) {
  GameObject* copy = Instantiate(handle);
  auto* copyTrigger = copy->GetComponent<ObservableEventTrigger>();
  ASSERT_NE(copyTrigger, nullptr);
  std::vector<float> fromCopy;
  copyTrigger->OnPointerDownAsObservable().Subscribe([&](const PointerEventData& e) { fromCopy.push_back(e.position.x); });
  auto e1 = At(1, 0), e2 = At(2, 0);
  copyTrigger->OnBeginDrag(e1);
  copyTrigger->OnDrag(e1);
  copyTrigger->OnDrag(e2);
  copyTrigger->OnPointerDown(e2);
  trigger->OnPointerDown(e1);
  EXPECT_TRUE(moves.empty());  // the original probe hears only the original trigger
  EXPECT_EQ(fromCopy, (std::vector<float>{2}));
}
