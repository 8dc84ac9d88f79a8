#pragma once
// The math functions behind physics, transforms, tweens, animation and drawing, the same
// bits on every platform and compiler. The system math libraries differ in the last bit
// (glibc's and musl's sinf disagree on a few inputs in a hundred), which is enough to make
// two runs of the same script draw different pictures once objects rotate.
//
// Each function works in double with plain IEEE operations (+ - * /, sqrt, conversions,
// integer arithmetic) and rounds once to float, so its result is within one ulp of the
// correctly rounded one (and is that one on all but a handful of inputs). None of them calls
// the system math library. The build compiles everything with -ffp-contract=off, so that no
// compiler fuses a multiply and an add into an FMA on one platform and not on another.
//
// Special values follow C's rules: sin(±0) = ±0, cos(0) = 1, atan2 keeps the signs of zeros
// and its quadrants, infinities and NaN give what <cmath> gives.

namespace al::math {

float sin(float x);
float cos(float x);
void sincos(float x, float* s, float* c);
float atan2(float y, float x);
float acos(float x);
float exp(float x);
float exp2(float x);
float log(float x);
float log2(float x);
float pow(float x, float y);

}  // namespace al::math
