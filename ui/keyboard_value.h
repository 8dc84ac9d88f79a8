#pragma once
// How a text field's on-screen keyboard reads in the runner's `print`: none until the field
// opens one, then {text, active, status}. Scene files cannot set it.
#include <memory>

#include "platform/core/registry.h"
#include "platform/ui/keyboard.h"

template <>
struct al::ValueTraits<std::shared_ptr<al::TouchScreenKeyboard>> {
  static TypeDesc desc() { return {TypeDesc::Kind::Any}; }
  static Value to(const std::shared_ptr<TouchScreenKeyboard>& kb) {
    if (!kb) return {};
    return Value::map({"text", "active", "status"},
                      {Value::text(kb->text), Value::boolean(kb->active), ValueTraits<TouchScreenKeyboard::Status>::to(kb->status)});
  }
  static bool from(const Value&, std::shared_ptr<TouchScreenKeyboard>&, std::string& err) {
    err = "the keyboard is opened by the field, not set in the scene";
    return false;
  }
};
