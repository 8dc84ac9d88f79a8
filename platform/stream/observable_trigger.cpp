/*
 * Registers the component with an empty body; its methods are inline.
 */
#include "platform/stream/observable_trigger.h"

namespace al {

AL_REGISTER(ObservableEventTrigger) {}

}  // namespace al
