// The single-precision functions that Box2D calls while it steps (sincosf whenever it places a
// body, atan2f and expf in ropes), defined in the program itself. Box2D is compiled into the
// program and links against these directly; where it is the system's shared library instead
// (a native build without Box2D's source), its calls resolve to a program's own definitions
// before the math library's, so these replace the system's. Either way bodies turn with the
// same bits everywhere.
//
// No <cmath> here: its declarations of these names carry exception specifications that a
// definition would have to repeat.
#include "platform/core/fmath.h"

extern "C" {

float sinf(float x) { return al::math::sin(x); }
float cosf(float x) { return al::math::cos(x); }
void sincosf(float x, float* s, float* c) { al::math::sincos(x, s, c); }
float atan2f(float y, float x) { return al::math::atan2(y, x); }
float expf(float x) { return al::math::exp(x); }

}  // extern "C"
