// Box2D's timer, built with Box2D in place of its own. Box2D's step times its phases for its
// profile (b2World::GetProfile), reading the clock a few times for every island of every step:
// in a world of many small islands, a tenth of the step. The engine reads no profile, so this
// timer reads no clock and every phase reads 0 ms. Nothing of the step depends on the times.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
