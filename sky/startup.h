#pragma once

#include "sky/settings.h"

namespace nocturo {

// Fills every field with the start-up values; the instant is now, the
// clock's true instant, in the default place's zone (see setClockReader).
void setStartupSettings(ViewSettings& s);

}  // namespace nocturo
