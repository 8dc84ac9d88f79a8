/*
 * Holds the one log that the test components write and the tests read, and registers those
 * components' members for scene JSON.
 */
#include "ui_fixture.h"

namespace uitest {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace uitest

using uitest::BindingTarget;
using uitest::PointerProbe;

AL_REGISTER(PointerProbe) { r.field("label", &PointerProbe::label); }

AL_REGISTER(BindingTarget) {
  r.method("Hit", &BindingTarget::Hit);
  r.method("HitWith", &BindingTarget::HitWith);
  r.method("Picked", &BindingTarget::Picked);
}
