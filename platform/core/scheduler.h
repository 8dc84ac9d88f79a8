#pragma once
// Timed sequences: coroutines owned by a component and resumed by the frame scheduler.
//
//   al::Seq DialTurn() {
//     co_await al::WaitForSeconds(1);
//     ...
//     co_await al::WaitUntil([this] { return done > 2; });
//   }
//
// A sequence runs at once up to its first wait when it is started. Afterwards the scheduler
// resumes every sequence whose wait is over once per frame, in the order in which the
// sequences were started. A sequence whose owner has been removed is never resumed again.
#include "platform/core/coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace al {

class AsyncOperation;
struct Task;

class Seq {
 public:
  struct promise_type {
    // Frames come from a pool of reused blocks, so that a sequence started at an event (a
    // meal, a sound) costs no heap allocation once one of its size has run before.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    Task* task = nullptr;
    Seq get_return_object() { return Seq(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Seq() = default;
  explicit Seq(Handle h) : h_(h) {}
  Seq(Seq&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Seq& operator=(Seq&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Seq(const Seq&) = delete;
  ~Seq() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

enum class WaitKind : uint8_t { None, Frame, Seconds, EndOfFrame, Until, Async, Sequence, Invoke };

struct Task {
  Seq::Handle coroutine;
  Ref<Component> owner;
  std::string name;  // the registered sequence name or the delayed method's name
  WaitKind wait = WaitKind::None;
  int64_t frame = 0;
  double time = 0;
  std::function<bool()> condition;
  std::shared_ptr<AsyncOperation> operation;
  uint32_t awaited = 0;  // id of the sequence waited for
  uint32_t id = 0;
  bool finished = false;
};

// Identifies a started sequence; stopping a finished one does nothing.
struct SeqId {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Scheduler {
 public:
  Scheduler();
  Scheduler(const Scheduler&) = delete;
  ~Scheduler();

  SeqId start(Component* owner, Seq seq, std::string_view name = {});
  void stop(SeqId id);
  void stopAll(Component* owner);
  void stopByName(Component* owner, const std::string& name);
  bool running(SeqId id) const;
  void invoke(Component* owner, std::string method, float delaySeconds);
  void cancelInvoke(Component* owner, const std::string& method);
  bool isInvoking(Component* owner, const std::string& method) const;

  // Frame step 6: every sequence waiting for a frame, for seconds, for a condition, for a
  // load or for another sequence, whose wait is over. Delayed calls are due here too.
  void resumeFramePass();
  // Frame step 10.
  void resumeEndOfFramePass();
  // Releases finished sequences and those of removed owners.
  void collect();
  size_t size() const { return tasks_.size(); }
  // Drops every sequence without resuming it (the engine is shutting down).
  void clear();

 private:
  void resume(Task& t);
  bool due(const Task& t) const;
  Task* find(uint32_t id) const;
  // A cleared task from the spares, or a new one.
  std::unique_ptr<Task> newTask();
  // Ends the task's sequence and keeps the task, cleared, among the spares.
  void release(std::unique_ptr<Task> t);

  std::vector<std::unique_ptr<Task>> tasks_;
  std::vector<std::unique_ptr<Task>> spare_;  // released tasks, reused by newTask
  uint32_t nextId_ = 1;
};

// Awaitables. Each reaches the scheduler's task through the promise.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) noexcept;
  void await_resume() const noexcept {}
};
// Awaitables holding non-trivial members have constructors: GCC 12 destroys aggregate
// temporaries of a co_await expression twice.
struct WaitForOperation {
  std::shared_ptr<AsyncOperation> operation;
  explicit WaitForOperation(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) noexcept;
  void await_resume() const noexcept {}
};
struct WaitForSequence {
  SeqId sequence;
  explicit WaitForSequence(SeqId id) : sequence(id) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Seq::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace al
