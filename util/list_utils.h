#pragma once
#include <optional>
#include <vector>

class ListUtils {
 public:
  // True for an absent list and for an empty one.
  template <class T, class A>
  static bool IsNullOrEmpty(const std::vector<T, A>* _list) {
    return !_list || _list->empty();
  }
  template <class T, class A>
  static bool IsNullOrEmpty(const std::optional<std::vector<T, A>>& _list) {
    return !_list || _list->empty();
  }
  template <class T, class A>
  static bool IsNullOrEmpty(const std::vector<T, A>& _list) {
    return _list.empty();
  }
};
