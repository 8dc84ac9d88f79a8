/*
 * Log and LogError both pass through Write, which drops the message while logging is off, and
 * otherwise adds the prefix and the object's path and calls the current sink.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/object.h"

namespace al::Debug {

namespace {
bool g_enabled = true;
void DefaultSink(bool, const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
void (*g_sink)(bool, const std::string&) = DefaultSink;

void Write(bool isError, const std::string& message, const GameObject* context) {
  if (!g_enabled) return;
  std::string line = isError ? "ERROR: " : "INFO: ";
  line += message;
  // The path is asked for only while the object is alive.
  if (context && context->alive()) line += " (" + context->path() + ")";
  g_sink(isError, line);
}
}  // namespace

void Log(const std::string& message, const GameObject* context) { Write(false, message, context); }
void LogError(const std::string& message, const GameObject* context) { Write(true, message, context); }
void SetEnabled(bool enabled) { g_enabled = enabled; }
bool Enabled() { return g_enabled; }
// A null sink restores standard error, so g_sink can always be called.
void SetSink(void (*sink)(bool, const std::string&)) { g_sink = sink ? sink : DefaultSink; }

}  // namespace al::Debug
