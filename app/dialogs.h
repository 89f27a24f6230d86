// The dialog procedures of the About box and the five setting dialogs. Each
// one edits only the working copy `dialogSettings` and the dialog's items, and
// ends its dialog with the id of the button pressed (1 OK, 2 Cancel).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialogitems.h"
#include "sky/appstate.h"

namespace nocturo {

// The View From dialog reaches the city list through this; the shell sets it
// when the main window is created. While it is null the dialog lists no city.
extern AppState* dialogApp;

std::int16_t ABOUTDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message);
std::int16_t VIEWFROMDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message);
std::int16_t VIEWATDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message);
std::int16_t VIEWTOWARDSDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message);
std::int16_t BRIGHTNESSDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message);
std::int16_t ANIMATEDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message);

// Reads one floating-point number from the start of the text, as the "%lf"
// conversion does (leading white space, sign, decimals, exponent), always
// with '.' as the decimal point whatever the process locale. False, with
// value untouched, when nothing converts or the number is not finite.
bool scanLeadingNumber(const std::string& text, double& value);

// As scanLeadingNumber, but a number beyond the range of a double (or an
// infinity written out) reads as that infinity, so that a limit can stop it.
// False, with value untouched, when nothing converts or it is not a number.
bool scanLeadingBound(const std::string& text, double& value);

// "%.2f" of x, with '.' as the decimal point whatever the process locale.
std::string formatTwoDecimals(double x);

}  // namespace nocturo
