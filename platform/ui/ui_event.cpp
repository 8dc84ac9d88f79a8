/*
 * Runs one scene binding by trying its method name on the target component, then on the other
 * components of the same object, and stops at the first that accepts it.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/log.h"

using al::EventBinding;

AL_STRUCT(EventBinding) {
  r.field("target", &EventBinding::target);
  r.field("method", &EventBinding::method);
  r.field("argument", &EventBinding::argument);
}

namespace al {

namespace {

bool TryInvoke(Component* c, const std::string& method, const Value& arg, bool hasArg) {
  if (hasArg) return InvokeMethod(c, method, {arg});
  return InvokeMethod(c, method, {});
}

// The target itself, then the other components of its object.
bool InvokeOn(Component* target, const std::string& method, const Value& arg, bool hasArg) {
  if (TryInvoke(target, method, arg, hasArg)) return true;
  GameObject* obj = target->gameObject();
  for (size_t i = 0; obj && obj->alive() && i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    if (c != target && c->alive() && TryInvoke(c, method, arg, hasArg)) return true;
  }
  // Reached only after every live component has refused, so a component's own SetActive method
  // wins over the object's.
  if (method == "SetActive" && hasArg && arg.kind() == Value::Kind::Bool && obj && obj->alive()) {
    obj->SetActive(arg.asBool());
    return true;
  }
  return false;
}

}  // namespace

bool InvokeBinding(const EventBinding& b, const Value& eventValue) {
  Component* target = b.target.get();
  // An unset target or method name is skipped without a log line.
  if (!target || b.method.empty()) return false;
  bool ok;
  if (!b.argument.isNone()) {
    // A binding's own argument is final: there is no second try without it.
    ok = InvokeOn(target, b.method, b.argument, true);
  } else {
    // The event's value is offered to all components before any is called without arguments.
    ok = (!eventValue.isNone() && InvokeOn(target, b.method, eventValue, true)) ||
         InvokeOn(target, b.method, Value(), false);
  }
  if (!ok)
    Debug::LogError("UI: no method \"" + b.method + "\" of " + target->classInfo()->name() +
                        " fits the binding's argument",
                    target->gameObject());
  return ok;
}

}  // namespace al
