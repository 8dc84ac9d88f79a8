/*
 * Registers the test components' fields and methods by name, so that scene files, animation tracks
 * and events can reach them.
 */
#include "anim/anim_support.h"

namespace animtest {

AL_REGISTER(Swatch) {
  r.field("color", &Swatch::color);
  r.field("sprite", &Swatch::sprite);
}

AL_REGISTER(EventLog) {
  r.method("Hit", &EventLog::Hit);
  r.method("Count", &EventLog::Count);
  r.method("Level", &EventLog::Level);
  r.method("Say", &EventLog::Say);
  r.method("Hide", &EventLog::Hide);
}

AL_REGISTER(Echo) { r.method("Count", &Echo::Count); }

}  // namespace animtest
