// Dialog templates as data: controls in dialog units, as the resource
// compiler would hold them.
#pragma once

#include <string>
#include <vector>

namespace nocturo::ui {

enum class ControlKind {
    CentredText,     // static, centred
    LeftText,        // static, left-aligned
    GroupBox,
    RadioButton,     // plain: the procedure sets the checks
    AutoCheckBox,
    Edit,            // bordered
    VScrollArrows,   // small vertical scroll bar used only as up/down arrows
    HScrollArrows,   // small horizontal scroll bar used only as left/right arrows
    DropDownList,    // combo box: drop-down list, sorted, vertical scroll bar
    DropDown,        // the same with a text field: a name is typed or chosen
    DefPushButton,
    PushButton,
    Icon,            // the program icon
};

struct ControlTemplate {
    int id = -1;               // -1 for controls that send nothing
    ControlKind kind = ControlKind::LeftText;
    std::string text;          // with '&' before the mnemonic
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    bool tabStop = false;
};

struct DialogTemplate {
    std::string name;          // "VIEWFROM", ...
    int x = 0, y = 0, width = 0, height = 0;  // dialog units, relative to the owner's client area
    std::vector<ControlTemplate> controls;
};

}  // namespace nocturo::ui
