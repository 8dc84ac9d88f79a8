#include "platform/core/handle.h"

#include "platform/core/assert.h"

namespace al {

Handle HandleTable::add(Object* obj) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    // Room for every slot to be free, so that removing never allocates.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
  }
  slots_[index].object = obj;
  return {index, slots_[index].generation};
}

void HandleTable::remove(Handle h) {
  AL_ASSERT(get(h) != nullptr, "removing a handle that is not live");
  Slot& s = slots_[h.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

void HandleTable::clear() {
  // Generations keep counting up, so a reference kept from before (a class-wide cache in a
  // test that builds many engines) never matches a later object.
  free_.clear();
  for (uint32_t i = static_cast<uint32_t>(slots_.size()); i-- > 0;) {
    Slot& s = slots_[i];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(i);
  }
}

HandleTable& handles() {
  static HandleTable table;
  return table;
}

}  // namespace al
