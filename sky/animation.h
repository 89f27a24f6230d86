#pragma once

#include "sky/settings.h"

namespace nocturo {

// Moves the local instant on by the animation mode's step and derives the rest.
void stepAnimation(ViewSettings& s);

}  // namespace nocturo
