// Menu commands and the dialog protocol, with a fake main window that runs
// each dialog procedure through a scripted sequence of messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/dialogtemplates.h"
#include "app/menu.h"
#include "kernel/calendar.h"
#include "sky/settings.h"

namespace nocturo {
namespace {

using ui::DialogMessage;

// Dialog items kept in memory: text and check state live in maps keyed by control id, so a script
// can set a value directly and the dialog procedure reads it back; an id never set reads as empty
// text or unchecked, because operator[] inserts a default value.
class ScriptedItems : public ui::DialogItems {
public:
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    int comboSelection = -1;
    // Stays -1 until the procedure calls endDialog, so runDialog returns -1 for a dialog that
    // never closed itself.
    int endResult = -1;

    void setItemText(int id, const std::string& text) override { texts[id] = text; }
    std::string itemText(int id, int maxCount) override {
        std::string t = texts[id];
        // Mirrors a fixed buffer of maxCount characters that includes the terminator: text of
        // maxCount or more characters is cut to maxCount - 1, e.g. with maxCount 8 only 7
        // characters are kept.
        if (t.size() >= static_cast<std::size_t>(maxCount)) t.resize(maxCount - 1);
        return t;
    }
    void checkRadioButton(int firstId, int lastId, int checkId) override {
        // Checks only checkId and clears every other id from firstId to lastId inclusive, as a
        // radio group does.
        for (int id = firstId; id <= lastId; ++id) checks[id] = id == checkId;
    }
    void checkDlgButton(int id, bool checked) override { checks[id] = checked; }
    bool isDlgButtonChecked(int id) override { return checks[id]; }
    void enableItem(int, bool) override {}
    // Neither enabling nor the combo list is recorded; only the selected data value is kept, and
    // tests set it through comboSelection.
    void comboAddString(int, const std::string&, int) override {}
    void comboSelectData(int, int data) override { comboSelection = data; }
    int comboSelectedData(int) override { return comboSelection; }
    // Counts calls instead of showing anything, so the number of warnings a dialog raised can be
    // read afterwards.
    void messageBox(const std::string&, const std::string&) override { ++messages; }
    void endDialog(int result) override { endResult = result; }
    int messages = 0;
};

// What the user does in a dialog before pressing the closing button.
using Script = std::function<void(ScriptedItems&, ui::DialogProcedure)>;

// Records the check marks the menu code sets and the name of every dialog it opens; runDialog
// drives each dialog through initialisation, then the current script, then a click on closeWith,
// in that order.
class FakeShell : public MenuShell {
public:
    std::map<int, bool> checks;
    std::vector<std::string> dialogsRun;
    Script script = [](ScriptedItems&, ui::DialogProcedure) {};
    int closeWith = ui::IDOK;

    void setCheck(int command, bool checked) override { checks[command] = checked; }
    int runDialog(const std::string& name, ui::DialogProcedure procedure) override {
        dialogsRun.push_back(name);
        // The requested name must be one that dialogTemplate knows under exactly that name.
        EXPECT_EQ(name, dialogTemplate(name).name);
        ScriptedItems items;
        // The procedure must answer WM_INITDIALOG with 1.
        EXPECT_EQ(1, procedure(items, DialogMessage{ui::WM_INITDIALOG, 0, 0}));
        script(items, procedure);
        // The closing click comes after the script, so the script's changes are already in the
        // working copy when OK or Cancel decides whether to keep them.
        procedure(items, DialogMessage{ui::WM_COMMAND, closeWith, ui::BN_CLICKED});
        // Returns whatever the procedure passed to endDialog, or -1 if it never called it.
        return items.endResult;
    }
};

void send(ScriptedItems& d, ui::DialogProcedure p, int message, int id, int code) {
    p(d, DialogMessage{message, id, code});
}
void click(ScriptedItems& d, ui::DialogProcedure p, int id) {
    send(d, p, ui::WM_COMMAND, id, ui::BN_CLICKED);
}
// The text is stored before EN_KILLFOCUS is sent, so the procedure reads the new text as if the
// user had typed it and then left the field.
void type(ScriptedItems& d, ui::DialogProcedure p, int id, const std::string& text) {
    d.texts[id] = text;
    send(d, p, ui::WM_COMMAND, id, ui::EN_KILLFOCUS);
}

// A consistent place and instant, as start-up leaves them.
ViewSettings consistentSettings() {
    // Sets the place, time zone and local instant, then lets the two derive calls fill the fields
    // computed from them, so the derived values agree with the inputs.
    ViewSettings s;
    // angleFromArcSeconds takes arcseconds, so degrees are multiplied by 3600: 45 degrees becomes
    // 162000.
    s.location.first = angleFromArcSeconds(45 * 3600.0);
    s.location.second = angleFromArcSeconds(-75 * 3600.0);
    s.timeZone = -5.0;
    s.localInstant.dayNumber = dayNumberFromDate(2026, 12, 12);
    s.localInstant.timeOfDay = angleFromArcSeconds(21 * 54000.0);
    deriveDeclinationCutoff(s);
    deriveFromLocalInstant(s);
    return s;
}

class MenuTest : public ::testing::Test {
protected:
    // City 0 is filled with Sydney so the first entry of the View From combo is a known city;
    // dialogApp is cleared here and in TearDown so no test starts with a pointer left behind by
    // another.
    void SetUp() override {
        app = std::make_unique<AppState>();
        CityRecord& c = app->cities[0];
        c.location.first = angleFromArcSeconds(-33.8667 * 3600.0);
        c.location.second = angleFromArcSeconds(151.2167 * 3600.0);
        c.timeZone = 10.0;
        std::strcpy(c.name, "Sydney");
        app->currentSettings = consistentSettings();
        dialogApp = nullptr;
    }
    void TearDown() override { dialogApp = nullptr; }

    std::unique_ptr<AppState> app;
    FakeShell shell;
};

TEST_F(MenuTest, MenuDataInOrder) {
    ViewSettings s;
    s.showEcliptic = 1;
    s.showPlanets = 0;
    s.showMoon = 1;
    const std::vector<MenuBarItem> bar = mainMenu(s);
    // The first three menus carry entries and command -1; Animate is a top-level item with its own
    // command 80 and no entries.
    ASSERT_EQ(4u, bar.size());
    EXPECT_EQ("&Objects", bar[0].text);
    EXPECT_EQ("&View", bar[1].text);
    EXPECT_EQ("Op&tions", bar[2].text);
    EXPECT_EQ("&Animate...", bar[3].text);
    EXPECT_EQ(80, bar[3].command);
    EXPECT_TRUE(bar[3].entries.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(-1, bar[i].command);

    std::vector<int> commands;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        for (const MenuEntry& e : bar[i].entries) {
            commands.push_back(e.command);
            texts.push_back(e.text);
            // An entry is a separator exactly when its command is -1.
            EXPECT_EQ(e.separator, e.command == -1);
        }
    }
    // Command ids of the three menus flattened in order, with -1 for each separator; texts uses
    // the same indices, e.g. texts[8] belongs to command 40.
    EXPECT_EQ((std::vector<int>{22, 26, 28, 32, 34, 36, 38, -1, 40, 71, 72, 73, 85, 86, -1, 74,
                                75, -1, 76, 77, -1, 78, 79}),
              commands);
    EXPECT_EQ("&Moon", texts[2]);
    EXPECT_EQ("&Upto Brightness...", texts[6]);
    EXPECT_EQ("&Precise Positions", texts[8]);
    EXPECT_EQ("Constellation &Figures", texts[12]);
    EXPECT_EQ("Constellation &Boundaries", texts[13]);
    EXPECT_EQ("&Declination Lines (with Equator)", texts[18]);
    EXPECT_EQ("Celestial L&ongitude Lines", texts[22]);

    // The Objects menu holds three entries, commands 22, 26 and 28, so index 2 is the Moon switch,
    // checked here because showMoon is 1.
    const MenuEntry& moon = bar[0].entries[2];
    EXPECT_FALSE(moon.greyed);
    EXPECT_TRUE(moon.isSwitch);
    EXPECT_TRUE(moon.checked);
    EXPECT_TRUE(bar[0].entries[0].checked);   // stars
    EXPECT_FALSE(bar[0].entries[1].checked);  // planets, off here
    // Within Options, entry 12 is command 78 and entries 3 and 4 are commands 85 and 86.
    EXPECT_TRUE(bar[2].entries[12].checked);  // ecliptic
    EXPECT_FALSE(bar[2].entries[13].checked);
    EXPECT_FALSE(bar[2].entries[3].checked);  // figures and boundaries, off at start
    EXPECT_FALSE(bar[2].entries[4].checked);
    // The View menu's dialogs, then the one switch, off at start.
    ASSERT_EQ(6u, bar[1].entries.size());
    // Entries 0 to 3 open the four View dialogs, entry 4 is the separator and entry 5 is command
    // 40.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(bar[1].entries[i].isSwitch || bar[1].entries[i].greyed);
    EXPECT_TRUE(bar[1].entries[5].isSwitch);
    EXPECT_FALSE(bar[1].entries[5].checked);
}

TEST_F(MenuTest, SwitchesFlipAndSetTheirChecks) {
    // Commands 72 and 73 are left out because they clear each other; they are tested separately
    // below.
    const int switches[] = {22, 26, 28, 40, 71, 74, 75, 76, 77, 78, 79, 85, 86};
    for (const int command : switches) {
        SCOPED_TRACE(command);
        std::int16_t* flag = switchFlag(app->currentSettings, command);
        ASSERT_NE(nullptr, flag);
        const std::int16_t start = *flag;
        // Each call flips the flag that switchFlag points at and sets the shell's check to the new
        // value; a second call restores both.
        EXPECT_EQ(0, handleMenuCommand(*app, command, shell));
        EXPECT_EQ(start == 0 ? 1 : 0, *flag);
        EXPECT_EQ(*flag != 0, shell.checks[command]);
        EXPECT_EQ(0, handleMenuCommand(*app, command, shell));
        EXPECT_EQ(start, *flag);
        EXPECT_EQ(start != 0, shell.checks[command]);
    }
    EXPECT_TRUE(shell.dialogsRun.empty());
}

// Precise Positions also brings the sidereal times over to the model, so the
// driver sees one consistent set of settings; switching back restores them.
TEST_F(MenuTest, PrecisePositionsTakesTheModelsSiderealTime) {
    ViewSettings& s = app->currentSettings;
    const ViewSettings before = s;
    EXPECT_EQ(0, handleMenuCommand(*app, kCmdPrecisePositions, shell));
    EXPECT_EQ(1, s.precisePositions);
    EXPECT_TRUE(shell.checks[kCmdPrecisePositions]);
    // Switching precise positions on replaces the sidereal times, and the local value must equal
    // the Greenwich value plus location.second.
    EXPECT_NE(before.greenwichSiderealTime, s.greenwichSiderealTime);
    EXPECT_EQ(s.localSiderealTime, s.greenwichSiderealTime + s.location.second);
    EXPECT_EQ(0, handleMenuCommand(*app, kCmdPrecisePositions, shell));
    // Two toggles must leave every field exactly as before, the sidereal times included.
    EXPECT_TRUE(sameSettings(before, s));
}

TEST_F(MenuTest, ConstellationNamesAndCodesExcludeEachOther) {
    ViewSettings& s = app->currentSettings;
    // Sequence: 72 turns names on; 73 turns codes on and names off; 73 again turns codes off,
    // leaving both off; 73 then 72 ends with names alone.
    EXPECT_EQ(0, handleMenuCommand(*app, 72, shell));
    EXPECT_EQ(1, s.showConstellationNames);
    EXPECT_TRUE(shell.checks[72]);
    EXPECT_EQ(0, handleMenuCommand(*app, 73, shell));
    EXPECT_EQ(0, s.showConstellationNames);
    EXPECT_EQ(1, s.showConstellationCodes);
    EXPECT_FALSE(shell.checks[72]);
    EXPECT_TRUE(shell.checks[73]);
    EXPECT_EQ(0, handleMenuCommand(*app, 73, shell));
    EXPECT_EQ(0, s.showConstellationNames);
    EXPECT_EQ(0, s.showConstellationCodes);
    EXPECT_FALSE(shell.checks[72]);
    EXPECT_FALSE(shell.checks[73]);
    EXPECT_EQ(0, handleMenuCommand(*app, 73, shell));
    EXPECT_EQ(0, handleMenuCommand(*app, 72, shell));
    EXPECT_EQ(1, s.showConstellationNames);
    EXPECT_EQ(0, s.showConstellationCodes);
    EXPECT_FALSE(shell.checks[73]);
}

TEST_F(MenuTest, UnknownCommandsDoNothing) {
    const ViewSettings before = app->currentSettings;
    // Ids with no menu meaning return -1; 10 is included because it is handled only as a system
    // command.
    for (const int command : {10, 0, 33, 81, -1}) {
        EXPECT_EQ(-1, handleMenuCommand(*app, command, shell)) << command;
    }
    EXPECT_TRUE(sameSettings(before, app->currentSettings));
    EXPECT_TRUE(shell.checks.empty());
    EXPECT_TRUE(shell.dialogsRun.empty());
}

TEST_F(MenuTest, AboutIsTheOnlySystemCommand) {
    const ViewSettings before = app->currentSettings;
    // Command 10 opens the About dialog; the other ids return -1 without opening anything or
    // changing the settings.
    EXPECT_EQ(0, handleSystemCommand(*app, 10, shell));
    EXPECT_EQ(std::vector<std::string>{"ABOUTNOCTURO"}, shell.dialogsRun);
    EXPECT_EQ(-1, handleSystemCommand(*app, 0xF060, shell));
    EXPECT_EQ(-1, handleSystemCommand(*app, 32, shell));
    EXPECT_EQ(1u, shell.dialogsRun.size());
    EXPECT_TRUE(sameSettings(before, app->currentSettings));
}

TEST_F(MenuTest, SetMenuChecksFollowsEverySwitch) {
    ViewSettings s;
    s.showStars = 0;
    s.showConstellationCodes = 1;
    s.showCelestialLongitudeLines = 1;
    s.showMoon = 0;
    s.precisePositions = 1;
    s.showConstellationBoundaries = 1;
    setMenuChecks(s, shell);
    // 15 checks: the 13 switches tested above plus commands 72 and 73.
    EXPECT_EQ(15u, shell.checks.size());
    EXPECT_FALSE(shell.checks[85]);
    EXPECT_TRUE(shell.checks[86]);
    EXPECT_TRUE(shell.checks[40]);
    EXPECT_FALSE(shell.checks[28]);
    EXPECT_FALSE(shell.checks[22]);
    EXPECT_TRUE(shell.checks[26]);
    EXPECT_TRUE(shell.checks[73]);
    EXPECT_FALSE(shell.checks[72]);
    EXPECT_TRUE(shell.checks[79]);
    EXPECT_FALSE(shell.checks[78]);
}

// Every dialog, worked hard and then cancelled.
struct DialogCase {
    int command;
    const char* templateName;
    Script changes;
};

// Each script changes several controls so that the working copy is sure to differ from the
// starting settings.
std::vector<DialogCase> dialogCases() {
    return {
        {32, "VIEWFROM",
         [](ScriptedItems& d, ui::DialogProcedure p) {
             d.comboSelection = 0;
             send(d, p, ui::WM_COMMAND, 221, ui::CBN_SELCHANGE);
             send(d, p, ui::WM_VSCROLL, 205, ui::SB_LINEUP);
             send(d, p, ui::WM_HSCROLL, 213, ui::SB_LINERIGHT);
             type(d, p, 204, "12 30 S");
             click(d, p, 211);
         }},
        {34, "VIEWAT",
         [](ScriptedItems& d, ui::DialogProcedure p) {
             click(d, p, 414);
             type(d, p, 401, "1066/10/14");
             type(d, p, 411, "9:30:00");
             click(d, p, 413);
             // The check is set before the click so that the procedure sees the box as checked
             // when it handles the click.
             d.checks[415] = true;
             click(d, p, 415);
             send(d, p, ui::WM_VSCROLL, 412, ui::SB_LINEUP);
             send(d, p, ui::WM_VSCROLL, 402, ui::SB_LINEDOWN);
         }},
        {36, "VIEWTOWARDS",
         [](ScriptedItems& d, ui::DialogProcedure p) {
             click(d, p, 312);
             click(d, p, 303);
             send(d, p, ui::WM_HSCROLL, 306, ui::SB_LINERIGHT);
         }},
        {38, "BRIGHTNESS",
         [](ScriptedItems& d, ui::DialogProcedure p) {
             type(d, p, 602, "1.25");
             send(d, p, ui::WM_VSCROLL, 608, ui::SB_LINEUP);
         }},
        {80, "ANIMATE", [](ScriptedItems& d, ui::DialogProcedure p) { click(d, p, 802); }},
    };
}

TEST_F(MenuTest, CancelLeavesCurrentSettingsExactly) {
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.templateName);
        app->currentSettings = consistentSettings();
        ViewSettings expected = app->currentSettings;
        // View At sets gmtPrimary even when cancelled, as a later test shows, so the expected
        // settings carry that change too.
        if (c.command == 34) expected.gmtPrimary = 1;
        shell.script = c.changes;
        shell.closeWith = ui::IDCANCEL;
        EXPECT_EQ(0, handleMenuCommand(*app, c.command, shell));
        EXPECT_EQ(c.templateName, shell.dialogsRun.back());
        EXPECT_TRUE(sameSettings(expected, app->currentSettings));
        // The script did change the working copy.
        EXPECT_FALSE(sameSettings(app->currentSettings, dialogSettings));
    }
}

TEST_F(MenuTest, OkWithoutChangesLeavesCurrentSettingsEqual) {
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.templateName);
        app->currentSettings = consistentSettings();
        // gmtPrimary is already 1, so View At's own change to it leaves nothing different after an
        // unchanged OK.
        app->currentSettings.gmtPrimary = 1;
        const ViewSettings before = app->currentSettings;
        shell.closeWith = ui::IDOK;
        EXPECT_EQ(0, handleMenuCommand(*app, c.command, shell));
        EXPECT_TRUE(sameSettings(before, app->currentSettings));
    }
}

TEST_F(MenuTest, OkCommitsTheWorkingCopy) {
    for (const DialogCase& c : dialogCases()) {
        SCOPED_TRACE(c.templateName);
        app->currentSettings = consistentSettings();
        shell.script = c.changes;
        shell.closeWith = ui::IDOK;
        EXPECT_EQ(0, handleMenuCommand(*app, c.command, shell));
        ViewSettings expected = dialogSettings;
        if (c.command == 34) expected.gmtPrimary = 1;
        EXPECT_TRUE(sameSettings(expected, app->currentSettings));
        // Differing from a fresh consistentSettings shows that the commit really changed
        // something.
        EXPECT_FALSE(sameSettings(consistentSettings(), app->currentSettings));
    }
}

TEST_F(MenuTest, ViewAtMakesGreenwichTimePrimaryEitherWay) {
    // View At must set gmtPrimary and clear instantFromClock whichever button closes it; View From
    // (32) must leave both flags alone.
    for (const int close : {ui::IDOK, ui::IDCANCEL}) {
        app->currentSettings.gmtPrimary = 0;
        app->currentSettings.instantFromClock = 1;
        shell.closeWith = close;
        EXPECT_EQ(0, handleMenuCommand(*app, 34, shell));
        EXPECT_EQ(1, app->currentSettings.gmtPrimary) << close;
        // The instant shown there is the user's now, no longer the clock's.
        EXPECT_EQ(0, app->currentSettings.instantFromClock) << close;
    }
    app->currentSettings.gmtPrimary = 0;
    app->currentSettings.instantFromClock = 1;
    EXPECT_EQ(0, handleMenuCommand(*app, 32, shell));
    EXPECT_EQ(0, app->currentSettings.gmtPrimary);
    EXPECT_EQ(1, app->currentSettings.instantFromClock);
}

TEST_F(MenuTest, ZenithThenCancelKeepsTheProjection) {
    // With this click, Cancel keeps the projection at 1; the same click followed by OK commits 0.
    shell.script = [](ScriptedItems& d, ui::DialogProcedure p) { click(d, p, 312); };
    shell.closeWith = ui::IDCANCEL;
    handleMenuCommand(*app, 36, shell);
    EXPECT_EQ(1, app->currentSettings.horizonProjection);
    shell.closeWith = ui::IDOK;
    handleMenuCommand(*app, 36, shell);
    EXPECT_EQ(0, app->currentSettings.horizonProjection);
}

TEST_F(MenuTest, AnimateByHourOnOkOnly) {
    // Runs after initialisation, so it checks the state the dialog opens with before clicking 801;
    // only the OK pass may change animationMode.
    shell.script = [](ScriptedItems& d, ui::DialogProcedure p) {
        EXPECT_TRUE(d.checks[804]);
        click(d, p, 801);
    };
    shell.closeWith = ui::IDCANCEL;
    handleMenuCommand(*app, 80, shell);
    EXPECT_EQ(kAnimateStopped, app->currentSettings.animationMode);
    shell.closeWith = ui::IDOK;
    handleMenuCommand(*app, 80, shell);
    EXPECT_EQ(kAnimateByHour, app->currentSettings.animationMode);
}

TEST_F(MenuTest, ViewFromReachesTheCitiesOfThisApp) {
    shell.script = [](ScriptedItems& d, ui::DialogProcedure p) {
        // Selecting data 0 picks app->cities[0]; with OK, its name and its time zone of 10.0 are
        // copied into the current settings.
        d.comboSelection = 0;
        send(d, p, ui::WM_COMMAND, 221, ui::CBN_SELCHANGE);
    };
    EXPECT_EQ(0, handleMenuCommand(*app, 32, shell));
    EXPECT_STREQ("Sydney", app->currentSettings.cityName);
    EXPECT_EQ(10.0, app->currentSettings.timeZone);
}

TEST_F(MenuTest, DialogCommandsNameTheirTemplates) {
    // Every dialog command, the system command 10 included, must name a template that
    // dialogTemplate knows; a switch such as 22 has no dialog.
    const std::map<int, std::string> names = {{32, "VIEWFROM"}, {34, "VIEWAT"},
                                              {36, "VIEWTOWARDS"}, {38, "BRIGHTNESS"},
                                              {80, "ANIMATE"}, {10, "ABOUTNOCTURO"}};
    for (const auto& [command, name] : names) {
        const DialogCommand* d = dialogCommand(command);
        ASSERT_NE(nullptr, d) << command;
        EXPECT_EQ(name, d->templateName);
        EXPECT_EQ(name, dialogTemplate(name).name);
    }
    EXPECT_EQ(nullptr, dialogCommand(22));
}

}  // namespace
}  // namespace nocturo
