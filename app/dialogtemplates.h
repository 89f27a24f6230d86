// The six dialog templates of the program, as data: the About box and the
// View From, View At, View Towards, Brightness and Animate dialogs.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialogtemplate.h"

namespace nocturo {

// The template of that name ("ABOUTNOCTURO", "VIEWFROM", "VIEWAT",
// "VIEWTOWARDS", "BRIGHTNESS", "ANIMATE"); for any other name an empty
// template whose name is "".
const ui::DialogTemplate& dialogTemplate(const std::string& name);

// All six, in the order above.
const std::vector<ui::DialogTemplate>& dialogTemplates();

}  // namespace nocturo
