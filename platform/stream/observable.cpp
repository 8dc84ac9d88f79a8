/*
 * Keeps the tree of lifetimes that decides whether events still reach a subscription. Ending runs
 * down from parent to children, while the liveness tests walk up through the parents. Children are
 * held weakly, so a parent does not keep them in memory.
 */
#include "platform/stream/observable.h"

namespace al::detail {

std::shared_ptr<Lifetime> Lifetime::child() {
  auto c = make();
  if (disposed_) {
    c->disposed_ = true;
    return c;
  }
  c->parent_ = shared_from_this();
  // Doubling keeps pruning rare: if 12 of 16 children remain, the next pass comes at 24.
  if (children_.size() >= pruneAt_) {
    std::erase_if(children_, [](const std::weak_ptr<Lifetime>& w) {
      auto l = w.lock();
      return !l || l->disposed_;
    });
    pruneAt_ = std::max<size_t>(16, children_.size() * 2);
  }
  children_.push_back(c);
  return c;
}

bool Lifetime::ended() const {
  for (const Lifetime* p = this; p; p = p->parent_.get()) {
    if (p->disposed_) return true;
    if (p->owner_ && !handles().get(p->owner_)) return true;
  }
  return false;
}

bool Lifetime::alive() {
  for (Lifetime* p = this; p; p = p->parent_.get()) {
    if (p->disposed_) return false;
    if (p->owner_ && !handles().get(p->owner_)) {
      // Ends the ancestor whose owner is gone, and with it the whole branch below.
      p->dispose();
      return false;
    }
  }
  return true;
}

void Lifetime::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Moved out first: a cleanup or a child may reach this lifetime again.
  auto kids = std::move(children_);
  auto cleanups = std::move(cleanups_);
  children_.clear();
  cleanups_.clear();
  // A cleanup may release the last other reference to this lifetime.
  auto keep = shared_from_this();
  parent_.reset();
  for (auto& w : kids)
    if (auto k = w.lock()) k->dispose();
  for (auto& c : cleanups) c();
}

void Lifetime::onDispose(std::function<void()> cleanup) {
  if (disposed_) {
    cleanup();
    return;
  }
  cleanups_.push_back(std::move(cleanup));
}

}  // namespace al::detail

namespace al {

const Disposable& Disposable::AddTo(const Object* owner) const {
  if (!life_) return *this;
  if (!owner || !owner->alive())
    life_->dispose();
  else
    life_->setOwner(owner->handle());
  return *this;
}

}  // namespace al
