#pragma once
// Random picks from a dictionary (any map-like container), through the app's shared
// random generator. An empty dictionary gives nothing and draws nothing.
#include <iterator>
#include <optional>

#include "platform/core/random.h"

class DictionaryExtensions {
 public:
  // The value of the entry at a uniformly drawn position of the enumeration order.
  template <class Map>
  static std::optional<typename Map::mapped_type> ElementAtRandom(const Map& self) {
    if (self.empty()) return std::nullopt;
    return std::next(self.begin(), Draw(self.size()))->second;
  }
  // The key at a uniformly drawn position of the order of the keys.
  template <class Map>
  static std::optional<typename Map::key_type> GetRandomKey(const Map& self) {
    if (self.empty()) return std::nullopt;
    return std::next(self.begin(), Draw(self.size()))->first;
  }

 private:
  static long Draw(size_t count) { return al::Random::Range(0, static_cast<int>(count)); }
};
