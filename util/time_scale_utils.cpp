/*
 * Sets the engine's time scale outright, so one start ends any number of stops.
 */
#include "util/time_scale_utils.h"

#include "platform/core/engine.h"

void TimeScaleUtils::StopTimeScale() { al::Time::setTimeScale(0); }
void TimeScaleUtils::StartTimeScale() { al::Time::setTimeScale(1); }
