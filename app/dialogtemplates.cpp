#include "app/dialogtemplates.h"

#include <utility>

#include "kernel/textforms.h"

#ifndef NOCTURO_VERSION
#define NOCTURO_VERSION "0"
#endif

namespace nocturo {

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

constexpr bool kTab = true;
constexpr bool kNoTab = false;

ControlTemplate control(int id, ControlKind kind, std::string text, int x, int y, int width,
                        int height, bool tabStop) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    c.tabStop = tabStop;
    return c;
}

DialogTemplate dialog(std::string name, int x, int y, int width, int height,
                      std::vector<ControlTemplate> controls) {
    DialogTemplate d;
    d.name = std::move(name);
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.controls = std::move(controls);
    return d;
}

std::string degrees(const char* number, const char* rest) {
    return std::string(number) + kDegreeSign + rest;
}

DialogTemplate aboutTemplate() {
    const auto line = [](std::string text, int y) {
        return control(-1, ControlKind::CentredText, std::move(text), 32, y, 99, 8, kNoTab);
    };
    return dialog("ABOUTNOCTURO", 20, 20, 164, 108,
                  {
                      control(-1, ControlKind::Icon, "NOCTURO", 8, 24, 16, 16, kNoTab),
                      line("Nocturo!", 0),
                      line(std::string("Version ") + NOCTURO_VERSION, 8),
                      line("The night sky from", 24),
                      line("any place on Earth,", 32),
                      line("at any date and time", 40),
                      line("Made by the", 56),
                      line("Nocturo developers", 63),
                      control(1, ControlKind::DefPushButton, "&OK", 61, 88, 41, 15, kTab),
                  });
}

DialogTemplate viewFromTemplate() {
    return dialog(
        "VIEWFROM", 16, 16, 160, 128,
        {
            control(-1, ControlKind::CentredText, "View From", 4, 0, 152, 10, kNoTab),
            control(-1, ControlKind::GroupBox, "C&ity", 4, 10, 112, 36, kNoTab),
            control(221, ControlKind::DropDown, "", 8, 24, 104, 76, kTab),
            control(-1, ControlKind::GroupBox, "L&atitude", 4, 50, 72, 70, kNoTab),
            control(201, ControlKind::RadioButton, "&North Pole", 8, 60, 64, 12, kNoTab),
            control(202, ControlKind::RadioButton, "&Equator", 8, 72, 64, 12, kNoTab),
            control(203, ControlKind::RadioButton, "&South Pole", 8, 84, 64, 12, kNoTab),
            control(204, ControlKind::Edit, degrees("45", " N"), 8, 100, 48, 12, kTab),
            control(205, ControlKind::VScrollArrows, "", 62, 98, 8, 16, kNoTab),
            control(-1, ControlKind::GroupBox, "Longi&tude", 84, 50, 72, 70, kNoTab),
            control(211, ControlKind::RadioButton, "&Greenwich", 88, 72, 64, 12, kNoTab),
            control(212, ControlKind::Edit, degrees("60", " W"), 88, 100, 48, 12, kTab),
            control(213, ControlKind::HScrollArrows, "", 138, 102, 16, 8, kNoTab),
            control(1, ControlKind::DefPushButton, "&OK", 124, 14, 32, 12, kTab),
            control(2, ControlKind::PushButton, "&Cancel", 124, 34, 32, 12, kTab),
        });
}

DialogTemplate viewAtTemplate() {
    return dialog(
        "VIEWAT", 16, 16, 80, 160,
        {
            control(-1, ControlKind::CentredText, "View At", 4, 0, 72, 10, kNoTab),
            control(-1, ControlKind::GroupBox, "&Date", 4, 10, 72, 34, kNoTab),
            control(401, ControlKind::Edit, "9999/99/99", 8, 24, 48, 12, kTab),
            control(402, ControlKind::VScrollArrows, "", 62, 22, 8, 16, kNoTab),
            control(-1, ControlKind::GroupBox, "&Time", 4, 48, 72, 68, kNoTab),
            control(414, ControlKind::RadioButton, "&Gren. Mean Time", 8, 58, 64, 10, kNoTab),
            control(413, ControlKind::RadioButton, "&Local Civil Time", 8, 70, 64, 10, kNoTab),
            control(411, ControlKind::Edit, "23:59:59", 8, 86, 48, 12, kTab),
            control(412, ControlKind::VScrollArrows, "", 62, 84, 8, 16, kNoTab),
            control(415, ControlKind::AutoCheckBox, "Daylight &Savings", 8, 102, 64, 10, kTab),
            control(416, ControlKind::PushButton, "&Now", 4, 122, 72, 12, kTab),
            control(1, ControlKind::DefPushButton, "&OK", 4, 140, 32, 12, kTab),
            control(2, ControlKind::PushButton, "&Cancel", 44, 140, 32, 12, kTab),
        });
}

DialogTemplate viewTowardsTemplate() {
    return dialog(
        "VIEWTOWARDS", 78, 32, 80, 162,
        {
            control(-1, ControlKind::CentredText, "View Towards", 4, 0, 72, 12, kNoTab),
            control(300, ControlKind::GroupBox, "&Azimuth", 4, 10, 72, 82, kNoTab),
            control(301, ControlKind::RadioButton, "&North", 8, 20, 64, 12, kTab),
            control(302, ControlKind::RadioButton, "&East", 8, 32, 64, 12, kNoTab),
            control(303, ControlKind::RadioButton, "&South", 8, 44, 64, 12, kNoTab),
            control(304, ControlKind::RadioButton, "&West", 8, 56, 64, 12, kNoTab),
            control(305, ControlKind::Edit, "", 8, 72, 48, 12, kTab),
            control(306, ControlKind::HScrollArrows, "", 58, 74, 16, 8, kNoTab),
            control(310, ControlKind::GroupBox, "&Projection", 4, 98, 72, 40, kNoTab),
            control(311, ControlKind::RadioButton, "&Horizon", 8, 108, 64, 12, kTab),
            control(312, ControlKind::RadioButton, "&Zenith", 8, 120, 64, 12, kNoTab),
            control(1, ControlKind::DefPushButton, "&OK", 4, 146, 32, 12, kTab),
            control(2, ControlKind::PushButton, "&Cancel", 44, 146, 32, 12, kTab),
        });
}

DialogTemplate brightnessTemplate() {
    return dialog(
        "BRIGHTNESS", 10, 10, 80, 106,
        {
            control(-1, ControlKind::CentredText, "Star Brightness", 4, 0, 72, 10, kNoTab),
            control(516, ControlKind::GroupBox, "Limit &Magnitude", 4, 12, 72, 34, kNoTab),
            control(602, ControlKind::Edit, "", 10, 26, 48, 12, kTab),
            control(604, ControlKind::VScrollArrows, "", 64, 24, 8, 16, kNoTab),
            control(519, ControlKind::GroupBox, "% &Bright", 4, 49, 72, 34, kNoTab),
            control(606, ControlKind::Edit, "", 10, 62, 48, 12, kTab),
            control(608, ControlKind::VScrollArrows, "", 64, 60, 8, 16, kNoTab),
            control(1, ControlKind::DefPushButton, "&OK", 4, 88, 32, 12, kTab),
            control(2, ControlKind::PushButton, "&Cancel", 44, 88, 32, 12, kTab),
        });
}

DialogTemplate animateTemplate() {
    return dialog(
        "ANIMATE", 16, 16, 80, 100,
        {
            control(-1, ControlKind::CentredText, "Animate", 4, 0, 72, 12, kNoTab),
            control(-1, ControlKind::GroupBox, "", 4, 10, 72, 64, kNoTab),
            control(801, ControlKind::RadioButton, "By &Hour", 8, 20, 64, 12, kTab),
            control(802, ControlKind::RadioButton, "By S&idereal Day", 8, 32, 64, 12, kNoTab),
            control(803, ControlKind::RadioButton, "By Civil &Day", 8, 44, 64, 12, kNoTab),
            control(804, ControlKind::RadioButton, "&Stop Animation", 8, 56, 64, 12, kNoTab),
            control(1, ControlKind::DefPushButton, "&OK", 4, 80, 32, 12, kTab),
            control(2, ControlKind::PushButton, "&Cancel", 44, 80, 32, 12, kTab),
        });
}

}  // namespace

const std::vector<ui::DialogTemplate>& dialogTemplates() {
    static const std::vector<ui::DialogTemplate> all = {
        aboutTemplate(),      viewFromTemplate(),   viewAtTemplate(),
        viewTowardsTemplate(), brightnessTemplate(), animateTemplate(),
    };
    return all;
}

const ui::DialogTemplate& dialogTemplate(const std::string& name) {
    for (const ui::DialogTemplate& t : dialogTemplates()) {
        if (t.name == name) return t;
    }
    static const ui::DialogTemplate none;
    return none;
}

}  // namespace nocturo
