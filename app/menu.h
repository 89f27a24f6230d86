// The main window's menu as data, and what its commands do. No command
// computes anything: each only changes currentSettings, and the shell wakes
// the recompute driver after every handled command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialogitems.h"
#include "sky/appstate.h"

namespace nocturo {

// Command numbers.
inline constexpr int kCmdStars = 22;
inline constexpr int kCmdPlanets = 26;
inline constexpr int kCmdMoon = 28;
inline constexpr int kCmdViewFrom = 32;
inline constexpr int kCmdViewAt = 34;
inline constexpr int kCmdViewTowards = 36;
inline constexpr int kCmdBrightness = 38;
inline constexpr int kCmdPrecisePositions = 40;
inline constexpr int kCmdPlanetNames = 71;
inline constexpr int kCmdConstellationNames = 72;
inline constexpr int kCmdConstellationCodes = 73;
inline constexpr int kCmdAltitudeLines = 74;
inline constexpr int kCmdAzimuthLines = 75;
inline constexpr int kCmdDeclinationLines = 76;
inline constexpr int kCmdRightAscensionLines = 77;
inline constexpr int kCmdEcliptic = 78;
inline constexpr int kCmdCelestialLongitudeLines = 79;
inline constexpr int kCmdAnimate = 80;
inline constexpr int kCmdConstellationFigures = 85;
inline constexpr int kCmdConstellationBoundaries = 86;

// The system menu's About item, added after a separator.
inline constexpr int kCmdAbout = 10;
inline constexpr const char* kAboutMenuText = "&About Nocturo!...";

struct MenuEntry {
    int command = -1;          // -1 for a separator
    std::string text;          // with '&' before the mnemonic; empty for a separator
    bool separator = false;
    bool isSwitch = false;     // shows a check mark that follows a settings flag
    bool greyed = false;       // can never be chosen
    bool checked = false;      // initial check mark
};

// One item of the menu bar: a popup with entries, or (command >= 0) a command
// chosen straight from the bar.
struct MenuBarItem {
    std::string text;
    int command = -1;
    std::vector<MenuEntry> entries;
};

// The menu "NOCTURO", with the switches checked from the given settings.
std::vector<MenuBarItem> mainMenu(const ViewSettings& settings);

// The flag a switch command (22, 26, 71 to 79) flips, or nullptr.
std::int16_t* switchFlag(ViewSettings& settings, int command);

// The dialog a command opens (32, 34, 36, 38, 80; system command 10).
struct DialogCommand {
    int command;
    const char* templateName;
    ui::DialogProcedure procedure;
};
const DialogCommand* dialogCommand(int command);

// What the menu code needs of the main window.
class MenuShell {
public:
    virtual ~MenuShell() = default;
    virtual void setCheck(int command, bool checked) = 0;
    // Runs the dialog modally, owned by the main window; returns its end value.
    virtual int runDialog(const std::string& templateName, ui::DialogProcedure procedure) = 0;
};

// Sets every switch's check mark from the settings (window creation).
void setMenuChecks(const ViewSettings& settings, MenuShell& shell);

// 0 when the command was handled, -1 when not (also for the greyed 28).
std::int16_t handleMenuCommand(AppState& app, int command, MenuShell& shell);

// 0 for the About command (10) after the box has closed, -1 for any other.
std::int16_t handleSystemCommand(AppState& app, int command, MenuShell& shell);

}  // namespace nocturo
