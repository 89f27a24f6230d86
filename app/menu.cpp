/*
 * Turns the view settings into a menu bar description and carries out the commands it sends back.
 * Each on/off command maps through switchFlag to one int16 flag in ViewSettings; mainMenu and
 * setMenuChecks read those flags for the check marks, and handleMenuCommand flips them through the
 * MenuShell. Commands that open a dialog are looked up in a fixed table. Their dialog works on a
 * copy of the settings held in dialogSettings, and the copy is written back unless the dialog is
 * cancelled.
 */
#include "app/menu.h"

#include "app/dialogs.h"

namespace nocturo {

namespace {

// Fields not set here keep MenuEntry's defaults, so the entry is a plain command.
MenuEntry entry(int command, const char* text) {
    MenuEntry e;
    e.command = command;
    e.text = text;
    return e;
}

// switchFlag takes a non-const reference, so the flag is read from a copy of settings; a command
// with no flag shows unchecked.
MenuEntry switchEntry(int command, const char* text, const ViewSettings& settings) {
    MenuEntry e = entry(command, text);
    e.isSwitch = true;
    ViewSettings copy = settings;
    const std::int16_t* flag = switchFlag(copy, command);
    e.checked = flag != nullptr && *flag != 0;
    return e;
}

MenuEntry separator() {
    MenuEntry e;
    e.separator = true;
    return e;
}

// The 15 commands switchFlag maps, in no menu order; setMenuChecks dereferences switchFlag's
// result unchecked, so every entry here needs a case there.
constexpr int kSwitchCommands[] = {
    kCmdStars,          kCmdPlanets,        kCmdPlanetNames,          kCmdConstellationNames,
    kCmdConstellationCodes, kCmdAltitudeLines, kCmdAzimuthLines,     kCmdDeclinationLines,
    kCmdRightAscensionLines, kCmdEcliptic,   kCmdCelestialLongitudeLines,
    kCmdMoon,           kCmdPrecisePositions, kCmdConstellationFigures,
    kCmdConstellationBoundaries,
};

// Maps each dialog command to the template name and procedure runDialog receives; About is
// answered only by handleSystemCommand, since handleMenuCommand returns -1 for it first.
constexpr DialogCommand kDialogCommands[] = {
    {kCmdViewFrom, "VIEWFROM", VIEWFROMDLGPROC},
    {kCmdViewAt, "VIEWAT", VIEWATDLGPROC},
    {kCmdViewTowards, "VIEWTOWARDS", VIEWTOWARDSDLGPROC},
    {kCmdBrightness, "BRIGHTNESS", BRIGHTNESSDLGPROC},
    {kCmdAnimate, "ANIMATE", ANIMATEDLGPROC},
    {kCmdAbout, "ABOUTNOCTURO", ABOUTDLGPROC},
};

// Any non-zero value counts as on and becomes 0; 0 becomes 1, and the check mark follows the new
// value.
void flipSwitch(std::int16_t& flag, int command, MenuShell& shell) {
    flag = flag == 0 ? 1 : 0;
    shell.setCheck(command, flag != 0);
}

}  // namespace

// Check marks reflect s when the bar is built. Animate is a top-level item that carries a command
// itself rather than a list of entries.
std::vector<MenuBarItem> mainMenu(const ViewSettings& s) {
    std::vector<MenuBarItem> bar;

    MenuBarItem objects;
    objects.text = "&Objects";
    objects.entries.push_back(switchEntry(kCmdStars, "S&tars", s));
    objects.entries.push_back(switchEntry(kCmdPlanets, "&Planets / Sun", s));
    objects.entries.push_back(switchEntry(kCmdMoon, "&Moon", s));
    bar.push_back(objects);

    MenuBarItem view;
    view.text = "&View";
    view.entries.push_back(entry(kCmdViewFrom, "&From Location..."));
    view.entries.push_back(entry(kCmdViewAt, "&At Date/Time..."));
    view.entries.push_back(entry(kCmdViewTowards, "&Towards Direction..."));
    view.entries.push_back(entry(kCmdBrightness, "&Upto Brightness..."));
    view.entries.push_back(separator());
    view.entries.push_back(switchEntry(kCmdPrecisePositions, "&Precise Positions", s));
    bar.push_back(view);

    MenuBarItem options;
    options.text = "Op&tions";
    options.entries.push_back(switchEntry(kCmdPlanetNames, "&Planet Names", s));
    options.entries.push_back(switchEntry(kCmdConstellationNames, "Constellation &Names", s));
    options.entries.push_back(switchEntry(kCmdConstellationCodes, "Constellation &Codes", s));
    options.entries.push_back(
        switchEntry(kCmdConstellationFigures, "Constellation &Figures", s));
    options.entries.push_back(
        switchEntry(kCmdConstellationBoundaries, "Constellation &Boundaries", s));
    options.entries.push_back(separator());
    options.entries.push_back(switchEntry(kCmdAltitudeLines, "A&ltitude Lines", s));
    options.entries.push_back(switchEntry(kCmdAzimuthLines, "A&zimuth Lines", s));
    options.entries.push_back(separator());
    options.entries.push_back(
        switchEntry(kCmdDeclinationLines, "&Declination Lines (with Equator)", s));
    options.entries.push_back(switchEntry(kCmdRightAscensionLines, "&Right Ascension Lines", s));
    options.entries.push_back(separator());
    options.entries.push_back(switchEntry(kCmdEcliptic, "&Ecliptic Line", s));
    options.entries.push_back(
        switchEntry(kCmdCelestialLongitudeLines, "Celestial L&ongitude Lines", s));
    bar.push_back(options);

    MenuBarItem animate;
    animate.text = "&Animate...";
    animate.command = kCmdAnimate;
    bar.push_back(animate);

    return bar;
}

// Returns a pointer into s, so writes go straight to the caller's settings; nullptr means the
// command is not a switch.
std::int16_t* switchFlag(ViewSettings& s, int command) {
    switch (command) {
        case kCmdStars: return &s.showStars;
        case kCmdPlanets: return &s.showPlanets;
        case kCmdMoon: return &s.showMoon;
        case kCmdPrecisePositions: return &s.precisePositions;
        case kCmdPlanetNames: return &s.showPlanetNames;
        case kCmdConstellationNames: return &s.showConstellationNames;
        case kCmdConstellationCodes: return &s.showConstellationCodes;
        case kCmdAltitudeLines: return &s.showAltitudeLines;
        case kCmdAzimuthLines: return &s.showAzimuthLines;
        case kCmdDeclinationLines: return &s.showDeclinationLines;
        case kCmdRightAscensionLines: return &s.showRightAscensionLines;
        case kCmdEcliptic: return &s.showEcliptic;
        case kCmdCelestialLongitudeLines: return &s.showCelestialLongitudeLines;
        case kCmdConstellationFigures: return &s.showConstellationFigures;
        case kCmdConstellationBoundaries: return &s.showConstellationBoundaries;
        default: return nullptr;
    }
}

// Linear search of the table; nullptr when the command opens no dialog.
const DialogCommand* dialogCommand(int command) {
    for (const DialogCommand& d : kDialogCommands) {
        if (d.command == command) return &d;
    }
    return nullptr;
}

void setMenuChecks(const ViewSettings& settings, MenuShell& shell) {
    ViewSettings copy = settings;
    for (const int command : kSwitchCommands) {
        shell.setCheck(command, *switchFlag(copy, command) != 0);
    }
}

// Returns 0 when the command was handled and -1 when it was not one of these menu commands.
std::int16_t handleMenuCommand(AppState& app, int command, MenuShell& shell) {
    ViewSettings& current = app.currentSettings;

    // Example: codes on, names chosen, then names becomes 1 and codes 0. Choosing names again
    // while on flips it to 0 and codes stays 0, so both can be off.
    if (command == kCmdConstellationNames || command == kCmdConstellationCodes) {
        // Names and codes exclude each other: switching one on turns the other off.
        const int other =
            command == kCmdConstellationNames ? kCmdConstellationCodes : kCmdConstellationNames;
        flipSwitch(*switchFlag(current, command), command, shell);
        *switchFlag(current, other) = 0;
        shell.setCheck(other, false);
        return 0;
    }
    if (std::int16_t* flag = switchFlag(current, command)) {
        flipSwitch(*flag, command, shell);
        // The sidereal times belong to the position model.
        if (command == kCmdPrecisePositions) deriveFromGmtInstant(current);
        return 0;
    }
    if (command == kCmdAbout) return -1;  // a system command, not a menu one
    const DialogCommand* d = dialogCommand(command);
    if (d == nullptr) return -1;

    // Only View From gets the application state as well as the settings.
    if (command == kCmdViewFrom) dialogApp = &app;
    // The dialog edits this copy; Cancel leaves current as it was, and any other result replaces
    // it whole.
    dialogSettings = current;
    const int result = shell.runDialog(d->templateName, d->procedure);
    if (result != ui::IDCANCEL) current = dialogSettings;
    // From the first View At on, a change of place keeps the Greenwich instant.
    if (command == kCmdViewAt) {
        // These two are set after View At whatever the dialog returned.
        current.gmtPrimary = 1;
        current.instantFromClock = 0;
    }
    return 0;
}

// Only About is answered here; the dialog's result is ignored and d cannot be null, because
// kCmdAbout is in the table.
std::int16_t handleSystemCommand(AppState& app, int command, MenuShell& shell) {
    (void)app;
    if (command != kCmdAbout) return -1;
    const DialogCommand* d = dialogCommand(kCmdAbout);
    shell.runDialog(d->templateName, d->procedure);
    return 0;
}

}  // namespace nocturo
