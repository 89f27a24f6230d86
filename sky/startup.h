#pragma once

#include "sky/settings.h"

namespace nocturo {

// Fills every field with the start-up values; the instant is the clock's
// local date and time (see setClockReader).
void setStartupSettings(ViewSettings& s);

}  // namespace nocturo
