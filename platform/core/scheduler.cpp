/*
 * Runs coroutines owned by components, and delayed method calls, from one list kept in starting
 * order. start() ties a coroutine to a Task through its promise, and each co_await then writes
 * into that Task what it waits for. The two passes test those waits and resume what is due.
 * Stopping a sequence just sets a flag; collect() later takes the task out, destroys its coroutine
 * and keeps the Task object for reuse. The passes and the sequences hold plain references to
 * tasks, so collect() must run between passes, not from inside a sequence.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace al {

namespace {
// Absorbs rounding in summed frame times: a wait that ends at 2.0 is already due when the clock
// reads 1.9999995.
constexpr double kTimeEpsilon = 1e-6;
Task* TaskOf(Seq::Handle h) { return h.promise().task; }
}  // namespace

// ----- sequence frames -------------------------------------------------------------------------
// Blocks of one size class are chained through their first bytes while free. They are kept
// for the run: their number is bounded by the most sequences of each size alive at once.
namespace {
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KB are pooled, larger ones not
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* g_freeFrames[kFrameClasses] = {};
// Size in grains, rounded up: a frame of 100 bytes gives (100 + 63) / 64 = 2, a block of 128
// bytes.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
}  // namespace

void* Seq::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = g_freeFrames[c]) {
    g_freeFrames[c] = f->next;
    return f;
  }
  // Allocates the full class size, not `size`, because the block may later serve a larger frame of
  // the same class.
  return ::operator new(c * kFrameGrain);
}

// The size is the one operator new got for this frame, so both compute the same class and the
// block returns to the list it fits.
void Seq::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = g_freeFrames[c];
  g_freeFrames[c] = f;
}

// ----- the scheduler ---------------------------------------------------------------------------

Scheduler::Scheduler() {
  // Room for the sequences of a busy screen, so that starting one costs no list growth.
  tasks_.reserve(256);
  spare_.reserve(256);
}

Scheduler::~Scheduler() { clear(); }

std::unique_ptr<Task> Scheduler::newTask() {
  if (spare_.empty()) {
    // Room for every task to be released at once, so that releasing never allocates.
    const size_t all = tasks_.size() + 1;
    // At least doubling keeps growth rare: with 256 tasks alive and room for 256 spares, 257 are
    // needed and 512 are reserved.
    if (spare_.capacity() < all) spare_.reserve(std::max(all, 2 * spare_.capacity()));
    return std::make_unique<Task>();
  }
  std::unique_ptr<Task> t = std::move(spare_.back());
  spare_.pop_back();
  return t;
}

void Scheduler::release(std::unique_ptr<Task> t) {
  // Delayed calls have no coroutine, so the handle may be null here.
  if (t->coroutine) t->coroutine.destroy();
  std::string name = std::move(t->name);  // keeps its buffer for the next task's name
  name.clear();
  *t = Task{};
  t->name = std::move(name);
  spare_.push_back(std::move(t));
}

void Scheduler::clear() {
  // A coroutine handle does not free its frame when it is dropped, so the frames are destroyed by
  // hand before the tasks go.
  for (auto& t : tasks_)
    if (t->coroutine) t->coroutine.destroy();
  tasks_.clear();
}

// Takes the coroutine over from `seq`. An empty sequence or a missing or dead owner gives the
// empty id. The body may already have ended when the id is returned, if it never waited.
SeqId Scheduler::start(Component* owner, Seq seq, std::string_view name) {
  Seq::Handle h = seq.release();
  if (!h) return {};
  if (!owner || !owner->alive()) {
    // release() has emptied `seq`, so nobody else would destroy this frame.
    h.destroy();
    return {};
  }
  std::unique_ptr<Task> task = newTask();
  task->coroutine = h;
  task->owner = owner;
  task->name.assign(name);
  task->id = nextId_++;
  // Must be set before the first resume: the awaitables find their task through it.
  h.promise().task = task.get();
  // The body may start further sequences and so make tasks_ reallocate; the Task itself stays
  // where it is on the heap.
  Task* raw = task.get();
  tasks_.push_back(std::move(task));
  resume(*raw);  // runs at once up to its first wait
  return {raw->id};
}

void Scheduler::resume(Task& t) {
  // The old wait is cleared before resuming, since the body stores its next wait during resume();
  // clearing afterwards would wipe that out.
  t.wait = WaitKind::None;
  t.condition = nullptr;
  t.operation.reset();
  t.coroutine.resume();
  // `t` stays valid: tasks are only released by collect(), never during a resume.
  if (t.coroutine.done()) t.finished = true;
}

Task* Scheduler::find(uint32_t id) const {
  for (auto& t : tasks_)
    if (t->id == id) return t.get();
  return nullptr;
}

// Sets the flag without destroying anything, so a sequence can stop itself: it runs on to its next
// wait and is not resumed after it.
void Scheduler::stop(SeqId id) {
  if (Task* t = find(id.id)) t->finished = true;
}

// Delayed calls are left alone here; cancelInvoke() ends those.
void Scheduler::stopAll(Component* owner) {
  for (auto& t : tasks_)
    if (t->owner.get() == owner && t->wait != WaitKind::Invoke) t->finished = true;
}

void Scheduler::stopByName(Component* owner, const std::string& name) {
  for (auto& t : tasks_)
    if (t->owner.get() == owner && t->name == name && t->wait != WaitKind::Invoke) t->finished = true;
}

bool Scheduler::running(SeqId id) const {
  Task* t = find(id.id);
  return t && !t->finished && t->owner;
}

void Scheduler::invoke(Component* owner, std::string method, float delaySeconds) {
  if (!owner || !owner->alive()) return;
  std::unique_ptr<Task> task = newTask();
  task->owner = owner;
  task->name = std::move(method);
  task->id = nextId_++;
  task->wait = WaitKind::Invoke;
  // `frame` stays 0, so a zero or negative delay is due at the next frame pass, even one in the
  // current frame.
  task->time = Engine::current().time() + std::max(0.0f, delaySeconds);
  tasks_.push_back(std::move(task));
}

// An empty `method` cancels all delayed calls of the owner.
void Scheduler::cancelInvoke(Component* owner, const std::string& method) {
  for (auto& t : tasks_)
    if (t->wait == WaitKind::Invoke && t->owner.get() == owner && (method.empty() || t->name == method))
      t->finished = true;
}

bool Scheduler::isInvoking(Component* owner, const std::string& method) const {
  for (auto& t : tasks_)
    if (t->wait == WaitKind::Invoke && !t->finished && t->owner.get() == owner && t->name == method) return true;
  return false;
}

bool Scheduler::due(const Task& t) const {
  const Engine& e = Engine::current();
  switch (t.wait) {
    case WaitKind::Frame:
      return e.frameCount() >= t.frame;
    case WaitKind::Seconds:
    case WaitKind::Invoke:
      return e.time() + kTimeEpsilon >= t.time && e.frameCount() >= t.frame;
    case WaitKind::Until:
      return e.frameCount() >= t.frame && t.condition && t.condition();
    case WaitKind::Async:
      // Without an operation there is nothing to wait for, so the sequence goes on.
      return !t.operation || t.operation->isDone();
    case WaitKind::Sequence: {
      // An awaited task that is no longer in the list has been collected, so it counts as over. If
      // the awaited sequence stands earlier in the list and ends in this pass, the waiting one
      // goes on in the same pass; otherwise a frame later.
      Task* other = find(t.awaited);
      return !other || other->finished || !other->owner;
    }
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

void Scheduler::resumeFramePass() {
  // The count is fixed up front: sequences started during the pass have already run to their first
  // wait and are left for the next pass. Indexing is needed because such a start may reallocate
  // tasks_.
  for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
    Task& t = *tasks_[i];
    if (t.finished) continue;
    Component* owner = t.owner.get();
    if (!owner) {
      t.finished = true;
      continue;
    }
    if (!due(t)) continue;
    if (t.wait == WaitKind::Invoke) {
      // Marked before the call, so that inside the method isInvoking() no longer counts this call
      // and a new invoke() of the same name stands on its own.
      t.finished = true;
      InvokeMethod(owner, t.name, {});
      continue;
    }
    resume(t);
  }
}

void Scheduler::resumeEndOfFramePass() {
  // With the count fixed and one visit per task, a sequence that waits for the end of the frame
  // again goes on in the next pass, not in this one.
  for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
    Task& t = *tasks_[i];
    if (t.finished || t.wait != WaitKind::EndOfFrame) continue;
    if (!t.owner) {
      t.finished = true;
      continue;
    }
    resume(t);
  }
}

void Scheduler::collect() {
  bool any = false;
  for (auto& t : tasks_)
    if (t->finished || !t->owner) {
      any = true;
      break;
    }
  if (!any) return;
  // In place, keeping the order; released tasks go to the spares.
  size_t kept = 0;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    std::unique_ptr<Task>& t = tasks_[i];
    if (t->finished || !t->owner) {
      release(std::move(t));
    } else {
      // Closes the gaps: of A, B, C, D with B finished, C moves to slot 1 and D to slot 2, and the
      // list is cut to 3.
      if (kept != i) tasks_[kept] = std::move(t);
      ++kept;
    }
  }
  tasks_.resize(kept);
}

void NextFrame::await_suspend(Seq::Handle h) const noexcept {
  Task* t = TaskOf(h);
  t->wait = WaitKind::Frame;
  t->frame = Engine::current().frameCount() + 1;
}

void WaitForEndOfFrame::await_suspend(Seq::Handle h) const noexcept { TaskOf(h)->wait = WaitKind::EndOfFrame; }

void WaitForSeconds::await_suspend(Seq::Handle h) const noexcept {
  Task* t = TaskOf(h);
  t->wait = WaitKind::Seconds;
  t->time = Engine::current().time() + std::max(0.0f, seconds);
  t->frame = Engine::current().frameCount() + 1;  // never within the frame it started in
}

void WaitUntil::await_suspend(Seq::Handle h) noexcept {
  Task* t = TaskOf(h);
  t->wait = WaitKind::Until;
  // Moved into the task, where due() calls it once per frame pass from the next frame on, until it
  // returns true.
  t->condition = std::move(condition);
  t->frame = Engine::current().frameCount() + 1;
}

void WaitForOperation::await_suspend(Seq::Handle h) noexcept {
  Task* t = TaskOf(h);
  t->wait = WaitKind::Async;
  t->operation = std::move(operation);
}

void WaitForSequence::await_suspend(Seq::Handle h) const noexcept {
  Task* t = TaskOf(h);
  t->wait = WaitKind::Sequence;
  t->awaited = sequence.id;
}

}  // namespace al
