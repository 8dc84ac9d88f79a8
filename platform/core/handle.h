#pragma once
// Handles for everything that can be destroyed: an index into the engine's table and a
// generation. A handle whose slot has since been freed (or reused) reads as empty, so a
// stored reference to a destroyed object or component can never dangle.
#include <cstdint>
#include <vector>

namespace al {

class Object;

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never issued: a default handle is empty
  constexpr bool operator==(const Handle&) const = default;
  constexpr explicit operator bool() const { return generation != 0; }
};

class HandleTable {
 public:
  Handle add(Object* obj);
  void remove(Handle h);
  Object* get(Handle h) const {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }
  void clear();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

HandleTable& handles();

}  // namespace al
