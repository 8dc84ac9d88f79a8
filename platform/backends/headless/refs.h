#pragma once
// The runner's references: `Type.field`, `Type.field[i]`, `path:PATH`, each optionally
// followed by `.member` as often as needed.
#include <string>

#include "platform/core/value.h"

namespace al {

class GameObject;

// Resolves the reference to a value (`none` when the component is not loaded or a step is
// missing). Never fails otherwise.
Value ResolveRef(const std::string& ref);
// The object a reference names (a component's object), or nullptr.
GameObject* ResolveObject(const std::string& ref);
// Sets the registered field that the reference's last step names; false when there is none
// or the value does not fit (with the reason).
bool AssignRef(const std::string& ref, const Value& value, std::string& error);
// A member of an object: transform values, flags, names, or a component by class name.
bool ObjectMember(GameObject* obj, const std::string& member, Value& out);

}  // namespace al
