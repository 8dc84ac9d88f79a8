#pragma once
// The platform log: information and error lines, each starting with its module, optionally
// naming a scene object as context. The app switches it off at start.
#include <string>

namespace al {

class GameObject;

namespace Debug {
void Log(const std::string& message, const GameObject* context = nullptr);
void LogError(const std::string& message, const GameObject* context = nullptr);
void SetEnabled(bool enabled);
bool Enabled();
// Where enabled lines go (standard error unless a test captures them).
void SetSink(void (*sink)(bool isError, const std::string& line));
}  // namespace Debug

}  // namespace al
