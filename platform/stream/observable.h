#pragma once
// Event streams: typed, synchronous, single-threaded.
//
//   trigger->OnBeginDragAsObservable()
//       .SelectMany([t](const PointerEventData&) { return t->OnDragAsObservable(); })
//       .TakeUntil(trigger->OnEndDragAsObservable())
//       .Select([](const PointerEventData& e) { return Vec3(e.position); })
//       .Pairwise()
//       .RepeatUntilDestroy(gameObject())
//       .Subscribe([this](const Pair<Vec3>& p) { ... })
//       .AddTo(this);
//
// What the library guarantees:
// - Delivery is synchronous: a Subject's OnNext reaches every subscription before it returns,
//   in subscription order. A subscription made while an event is being delivered does not
//   receive that event.
// - Once a subscription is disposed (directly, by its owner given to AddTo being removed, or
//   by an operator such as TakeUntil cutting it) nothing more reaches it: the liveness check
//   happens where the event enters the chain, before any operator's function runs, so the
//   functions of a chain whose owner is gone are never called.
// - A stream taken from a Subject holds the Subject weakly: when the Subject is destroyed its
//   subscriptions are released with it and never complete.
// - Subscribing allocates; delivering an event through Where, Select, Pairwise, TakeWhile,
//   TakeUntil and the inner streams of SelectMany does not.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace al {

namespace detail {

// The life of one subscription or of one part of it. A lifetime ends when it is disposed,
// when its owner object is removed, or when its parent ends; ending runs its cleanups (which
// remove its entries from the subjects) and ends its children.
class Lifetime : public std::enable_shared_from_this<Lifetime> {
 public:
  static std::shared_ptr<Lifetime> make() { return std::make_shared<Lifetime>(); }
  std::shared_ptr<Lifetime> child();
  // Checks the owner too, and ends the lifetime when the owner is gone.
  bool alive();
  // The same test without ending anything.
  bool ended() const;
  void dispose();
  void onDispose(std::function<void()> cleanup);
  void setOwner(Handle owner) { owner_ = owner; }

 private:
  std::shared_ptr<Lifetime> parent_;
  std::vector<std::weak_ptr<Lifetime>> children_;
  std::vector<std::function<void()>> cleanups_;
  size_t pruneAt_ = 16;
  Handle owner_;
  bool disposed_ = false;
};

using LifetimePtr = std::shared_ptr<Lifetime>;

}  // namespace detail

template <class T>
struct Observer {
  std::function<void(const T&)> next;
  std::function<void()> completed;
};

// Two consecutive values of a stream.
template <class T>
struct Pair {
  T previous;
  T current;
};

// A subscription: dispose it to stop delivery.
class Disposable {
 public:
  Disposable() = default;
  explicit Disposable(detail::LifetimePtr life) : life_(std::move(life)) {}
  void Dispose() const {
    if (life_) life_->dispose();
  }
  bool IsDisposed() const { return !life_ || !life_->alive(); }
  // Ends the subscription when `owner` (a component or an object) is removed.
  const Disposable& AddTo(const Object* owner) const;

 private:
  detail::LifetimePtr life_;
};

template <class T>
class Observable;

template <class T>
struct IsObservable : std::false_type {};
template <class T>
struct IsObservable<Observable<T>> : std::true_type {};

template <class T>
class Observable {
 public:
  using value_type = T;
  using SubscribeFn = std::function<void(const detail::LifetimePtr&, Observer<T>)>;

  // A stream that never emits.
  Observable() = default;
  explicit Observable(SubscribeFn fn) : fn_(std::make_shared<const SubscribeFn>(std::move(fn))) {}

  // Subscribes within an existing lifetime (for operators); `observer` has both functions.
  void subscribeWithin(const detail::LifetimePtr& life, Observer<T> observer) const {
    if (fn_ && life->alive()) (*fn_)(life, std::move(observer));
  }

  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
    auto life = detail::Lifetime::make();
    subscribeWithin(life, Observer<T>{
                              [life, onNext = std::move(onNext)](const T& v) {
                                if (onNext && life->alive()) onNext(v);
                              },
                              [life, onCompleted = std::move(onCompleted)] {
                                if (!life->alive()) return;
                                if (onCompleted) onCompleted();
                                life->dispose();
                              }});
    return Disposable(life);
  }

  // ----- operators --------------------------------------------------------------------------

  // The values for which `pred` holds.
  template <class P>
  Observable<T> Where(P pred) const {
    Observable src = *this;
    return Observable<T>([src, pred](const detail::LifetimePtr& life, Observer<T> down) {
      src.subscribeWithin(life, Observer<T>{[pred, next = down.next](const T& v) {
                                              if (pred(v)) next(v);
                                            },
                                            down.completed});
    });
  }

  // Each value mapped through `fn`.
  template <class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
  Observable<U> Select(F fn) const {
    Observable src = *this;
    return Observable<U>([src, fn](const detail::LifetimePtr& life, Observer<U> down) {
      src.subscribeWithin(life, Observer<T>{[fn, next = down.next](const T& v) mutable { next(fn(v)); },
                                            down.completed});
    });
  }

  // (previous, current) for every value after the first of each subscription.
  Observable<Pair<T>> Pairwise() const {
    Observable src = *this;
    return Observable<Pair<T>>([src](const detail::LifetimePtr& life, Observer<Pair<T>> down) {
      auto prev = std::make_shared<std::optional<T>>();
      src.subscribeWithin(life, Observer<T>{[prev, next = down.next](const T& v) {
                                              if (!*prev) {
                                                *prev = v;
                                                return;
                                              }
                                              Pair<T> p{**prev, v};
                                              *prev = v;
                                              next(p);
                                            },
                                            down.completed});
    });
  }

  // The values up to the first for which `pred` fails; that value completes the stream.
  template <class P>
  Observable<T> TakeWhile(P pred) const {
    Observable src = *this;
    return Observable<T>([src, pred](const detail::LifetimePtr& life, Observer<T> down) {
      auto up = life->child();
      src.subscribeWithin(up, Observer<T>{[pred, up, down](const T& v) {
                                            if (pred(v)) {
                                              down.next(v);
                                              return;
                                            }
                                            up->dispose();
                                            down.completed();
                                          },
                                          down.completed});
    });
  }

  // The values until `other` emits; then the stream completes.
  template <class U>
  Observable<T> TakeUntil(Observable<U> other) const {
    Observable src = *this;
    return Observable<T>([src, other](const detail::LifetimePtr& life, Observer<T> down) {
      auto main = life->child();
      auto stop = life->child();
      auto done = std::make_shared<bool>(false);
      auto finish = [main, stop, done, completed = down.completed] {
        if (*done) return;
        *done = true;
        main->dispose();
        stop->dispose();
        completed();
      };
      other.subscribeWithin(stop, Observer<U>{[finish](const U&) { finish(); }, [] {}});
      if (*done) return;
      src.subscribeWithin(main, Observer<T>{down.next, finish});
    });
  }

  // For each value, the values of the stream `fn` returns for it, merged. Completes when
  // this stream and every inner stream have completed.
  template <class F, class Inner = std::decay_t<std::invoke_result_t<F&, const T&>>>
    requires IsObservable<Inner>::value
  Observable<typename Inner::value_type> SelectMany(F fn) const {
    using U = typename Inner::value_type;
    Observable src = *this;
    return Observable<U>([src, fn](const detail::LifetimePtr& life, Observer<U> down) {
      auto open = std::make_shared<int>(1);  // the outer stream plus each running inner one
      auto closeOne = [open, completed = down.completed] {
        if (--*open == 0) completed();
      };
      auto outer = life->child();
      src.subscribeWithin(outer, Observer<T>{[fn, life, open, closeOne, next = down.next](const T& v) mutable {
                                               auto inner = life->child();
                                               ++*open;
                                               fn(v).subscribeWithin(inner, Observer<U>{next, [inner, closeOne] {
                                                                                          inner->dispose();
                                                                                          closeOne();
                                                                                        }});
                                             },
                                             [outer, closeOne] {
                                               outer->dispose();
                                               closeOne();
                                             }});
    });
  }

  // Subscribes again each time the stream completes. A round that completes while it is
  // being subscribed (a stream that is already over) ends the repetition instead of looping.
  Observable<T> Repeat() const { return repeat(false, {}); }
  // The same, ending (with completion) once `object` has been removed.
  Observable<T> RepeatUntilDestroy(const GameObject* object) const {
    return repeat(true, object && object->alive() ? object->handle() : Handle{});
  }
  Observable<T> RepeatUntilDestroy(const Component* component) const {
    return RepeatUntilDestroy(component ? component->gameObject() : nullptr);
  }

 private:
  struct RepeatState : std::enable_shared_from_this<RepeatState> {
    Observable<T> src;
    Observer<T> down;
    detail::LifetimePtr life;
    detail::LifetimePtr round;
    Handle guard;
    bool guarded = false;
    bool subscribing = false;
    bool completedWhileSubscribing = false;

    bool guardGone() const { return guarded && !handles().get(guard); }
    void run() {
      if (!life->alive()) return;
      if (guardGone()) {
        down.completed();
        return;
      }
      round = life->child();
      subscribing = true;
      completedWhileSubscribing = false;
      auto self = this->shared_from_this();
      src.subscribeWithin(round, Observer<T>{down.next, [self] { self->roundCompleted(); }});
      subscribing = false;
      if (completedWhileSubscribing) down.completed();
    }
    void roundCompleted() {
      round->dispose();
      if (subscribing) {
        completedWhileSubscribing = true;
        return;
      }
      run();
    }
  };

  Observable<T> repeat(bool guarded, Handle guard) const {
    Observable src = *this;
    return Observable<T>([src, guarded, guard](const detail::LifetimePtr& life, Observer<T> down) {
      auto st = std::make_shared<RepeatState>();
      st->src = src;
      st->down = std::move(down);
      st->life = life;
      st->guard = guard;
      st->guarded = guarded;
      st->run();
    });
  }

  std::shared_ptr<const SubscribeFn> fn_;
};

// A stream that code pushes values into.
template <class T>
class Subject {
 public:
  Subject() : state_(std::make_shared<State>()) {}
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  Subject(Subject&&) noexcept = default;
  Subject& operator=(Subject&&) noexcept = default;

  void OnNext(const T& value) { state_->next(value); }
  // Ends the stream: every subscription completes, later ones complete at once.
  void OnCompleted() { state_->complete(); }

  Observable<T> AsObservable() const {
    std::weak_ptr<State> weak = state_;
    return Observable<T>([weak](const detail::LifetimePtr& life, Observer<T> observer) {
      if (auto s = weak.lock()) s->add(life, std::move(observer));
    });
  }
  // Subscriptions that are still live.
  int ObserverCount() const { return state_->count(); }
  bool HasObservers() const { return ObserverCount() > 0; }

 private:
  struct State : std::enable_shared_from_this<State> {
    struct Entry {
      uint64_t id;
      detail::LifetimePtr life;
      Observer<T> observer;
      bool removed = false;
    };
    // A deque: entries added while an event is delivered must not move the entry whose
    // function is running. Entries are erased only when no delivery is in progress.
    std::deque<Entry> entries;
    uint64_t nextId = 1;
    int delivering = 0;
    bool hasRemoved = false;
    bool completed = false;

    void add(const detail::LifetimePtr& life, Observer<T> observer) {
      if (completed) {
        observer.completed();
        return;
      }
      const uint64_t id = nextId++;
      entries.push_back(Entry{id, life, std::move(observer)});
      std::weak_ptr<State> weak = this->shared_from_this();
      life->onDispose([weak, id] {
        if (auto s = weak.lock()) s->remove(id);
      });
    }
    void remove(uint64_t id) {
      for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->id == id) {
          if (delivering > 0) {
            it->removed = true;
            hasRemoved = true;
          } else {
            entries.erase(it);
          }
          return;
        }
    }
    template <class Fn>
    void deliver(Fn&& fn) {
      auto keep = this->shared_from_this();  // a handler may destroy the subject itself
      ++delivering;
      const size_t n = entries.size();
      for (size_t i = 0; i < n; ++i) {
        Entry& e = entries[i];
        if (e.removed || !e.life->alive()) continue;
        fn(e);
      }
      if (--delivering == 0 && hasRemoved) {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.removed; }),
                      entries.end());
        hasRemoved = false;
      }
    }
    void next(const T& v) {
      if (!completed) deliver([&v](Entry& e) { e.observer.next(v); });
    }
    void complete() {
      if (completed) return;
      completed = true;
      deliver([](Entry& e) { e.observer.completed(); });
      if (delivering == 0) entries.clear();
    }
    int count() const {
      int n = 0;
      for (const Entry& e : entries)
        if (!e.removed && !e.life->ended()) ++n;
      return n;
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace al
