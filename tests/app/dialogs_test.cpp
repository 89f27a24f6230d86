// The dialog procedures driven through their messages, with a fake in place
// of the dialog window; and the dialog templates as data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/commandline.h"
#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/dialogtemplates.h"
#include "kernel/calendar.h"
#include "kernel/textforms.h"
#include "sky/settings.h"
#include "sky/startup.h"

namespace nocturo {
namespace {

using ui::DialogItems;
using ui::DialogMessage;

// The items of one dialog, held in maps: no window needed.
class FakeDialogItems : public DialogItems {
public:
    // Keyed by control id; reading an id never set inserts and returns an empty string, which the
    // procedures see as an empty field.
    std::map<int, std::string> texts;
    // Check state of radio buttons and check boxes; an id never written reads as false.
    std::map<int, bool> checks;
    // Written only by enableItem, so an id the procedure never enabled or disabled reads as false
    // here.
    std::map<int, bool> enabled;
    // Entries in the order added, as pairs of shown text and item data. The control id is ignored,
    // so each fake can hold only one combo box.
    std::vector<std::pair<std::string, int>> combo;
    int comboSelection = -1;  // the data of the selected entry
    // Stays -1 until endDialog is called; endCount shows whether the dialog was ended at all, and
    // how often.
    int endResult = -1;
    int endCount = 0;
    // Buffer size of the most recent read of any item; maxCounts below keeps it per item.
    int lastMaxCount = 0;
    std::map<int, int> maxCounts;  // the last buffer size each item was read with

    void setItemText(int id, const std::string& text) override { texts[id] = text; }
    // Acts like a C buffer of maxCount characters that includes the terminator: with 39, at most
    // 38 characters come back. The size is recorded before the early return, so a zero-size read
    // is still seen.
    std::string itemText(int id, int maxCount) override {
        lastMaxCount = maxCount;
        maxCounts[id] = maxCount;
        std::string t = texts[id];
        if (maxCount <= 0) return "";
        // Cuts the text to what the buffer holds, leaving room for the terminator.
        if (t.size() > static_cast<std::size_t>(maxCount - 1)) t.resize(maxCount - 1);
        return t;
    }
    void checkRadioButton(int firstId, int lastId, int checkId) override {
        // Every id in the range is written, so a checkId outside the range leaves all of them
        // unchecked.
        for (int id = firstId; id <= lastId; ++id) checks[id] = id == checkId;
    }
    void checkDlgButton(int id, bool checked) override { checks[id] = checked; }
    bool isDlgButtonChecked(int id) override { return checks[id]; }
    void enableItem(int id, bool on) override { enabled[id] = on; }
    // The control id is ignored; all entries go into the single combo list.
    void comboAddString(int, const std::string& text, int data) override {
        combo.emplace_back(text, data);
    }
    // The text field shows the choice, or nothing.
    void comboSelectData(int id, int data) override {
        // Starts cleared, so data that matches no entry leaves no selection and an empty field. If
        // several entries share the data, the last one wins.
        comboSelection = -1;
        texts[id].clear();
        for (const auto& e : combo) {
            if (e.second == data) {
                comboSelection = data;
                texts[id] = e.first;
            }
        }
    }
    // Returns -1 when nothing is selected; the control id is not consulted.
    int comboSelectedData(int) override { return comboSelection; }
    std::vector<std::string> messages;
    // Joined as "title: text", so tests can search the whole message for a phrase.
    void messageBox(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    // Only records the call; later messages still reach the procedure, which lets a test see that
    // no further end happens.
    void endDialog(int result) override {
        endResult = result;
        ++endCount;
    }
};

// One open dialog: WM_INITDIALOG on construction, then messages.
struct Dialog {
    // Each Dialog has its own fake items, so state never carries from one dialog to the next.
    FakeDialogItems items;
    ui::DialogProcedure procedure;

    explicit Dialog(ui::DialogProcedure p) : procedure(p) {
        // The procedure must report WM_INITDIALOG as handled. EXPECT rather than ASSERT, so the
        // test goes on and its later checks still run.
        EXPECT_EQ(1, send(ui::WM_INITDIALOG));
    }
    std::int16_t send(int message, int id = 0, int code = 0) {
        // Returns the procedure's own result: across these tests 1 means handled and 0 means not
        // handled.
        return procedure(items, DialogMessage{message, id, code});
    }
    std::int16_t click(int id) { return send(ui::WM_COMMAND, id, ui::BN_CLICKED); }
    // An automatic check box turns its own check before it notifies.
    std::int16_t toggle(int id) {
        items.checks[id] = !items.checks[id];
        // The check is flipped first, so the procedure reads the new state when it handles the
        // click.
        return click(id);
    }
    std::int16_t type(int id, const std::string& text) {
        // The text is stored before EN_KILLFOCUS, since the procedures read an edit only on
        // leaving it; a bare keystroke notification is ignored, as the tests with 0x0300 show.
        items.texts[id] = text;
        return send(ui::WM_COMMAND, id, ui::EN_KILLFOCUS);
    }
    // The id defaults to 0; the View From arrows are tested that way, while the View At and
    // Brightness arrows pass their own ids.
    std::int16_t vscroll(int code, int id = 0) { return send(ui::WM_VSCROLL, id, code); }
    std::int16_t hscroll(int code, int id = 0) { return send(ui::WM_HSCROLL, id, code); }
    std::int16_t selectCity(int record) {
        // Sets the selection and the box text as a real drop-down would before it sends
        // CBN_SELCHANGE; 221 is the city box.
        items.comboSelection = record;
        for (const auto& e : items.combo) {
            if (e.second == record) items.texts[221] = e.first;
        }
        return send(ui::WM_COMMAND, 221, ui::CBN_SELCHANGE);
    }
    // A name typed into the city box, then the box left.
    std::int16_t typeCity(const std::string& name) {
        items.texts[221] = name;
        // Unlike selectCity, nothing is selected here: the procedure must resolve the typed name
        // on CBN_KILLFOCUS.
        return send(ui::WM_COMMAND, 221, ui::CBN_KILLFOCUS);
    }
    // Reading an unset id inserts it, like the fake's own reads.
    std::string text(int id) { return items.texts[id]; }
    bool checked(int id) { return items.checks[id]; }
};

// Builds the expected text of an angle field, with the degree sign between the two parts: dm("45",
// " 25.0' N") is 45, the sign, then " 25.0' N".
std::string dm(const char* degrees, const char* rest) {
    return std::string(degrees) + kDegreeSign + rest;
}

// Degrees times 3600 arc seconds: -75 gives -270000.
Angle degreesAngle(double d) { return angleFromArcSeconds(d * 3600.0); }

// Integer division truncates toward zero, so -75.7 degrees reads as -75.
int signedDegrees(const Angle& a) { return a.signedArcSeconds() / 3600; }

// 45 N, 75 W, zone -5, 1 January 2000 at 20:00 local time, all derived.
ViewSettings baseSettings() {
    ViewSettings s;
    s.location.first = degreesAngle(45);
    s.location.second = degreesAngle(-75);
    s.timeZone = -5.0;
    s.localInstant.dayNumber = dayNumberFromDate(2000, 1, 1);
    // An hour of time is 15 degrees, so 20 hours is 20 * 54000 = 1080000 arc seconds.
    s.localInstant.timeOfDay = angleFromArcSeconds(20 * 54000.0);
    // Both derive calls fill the derived fields, so sameSettings comparisons start from settings
    // that already agree with themselves.
    deriveDeclinationCutoff(s);
    deriveFromLocalInstant(s);
    return s;
}

CityRecord city(const char* name, double latitude, double longitude, double zone) {
    CityRecord c;
    c.location.first = degreesAngle(latitude);
    c.location.second = degreesAngle(longitude);
    c.timeZone = zone;
    // At most kCityNameSize - 1 characters are copied, so longer names are cut and the last byte
    // keeps what the default CityRecord holds.
    std::strncpy(c.name, name, kCityNameSize - 1);
    return c;
}

// dialogApp and dialogSettings are the globals the procedures read; SetUp installs them and
// TearDown clears the pointer so no later test sees a freed AppState.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<AppState>();
        // Four named records, 0 to 3; Bombay's zone is a half hour, which the city tests rely on.
        app->cities[0] = city("Bombay", 18.9333, 72.85, 5.5);
        app->cities[1] = city("Greenwich", 51.4833, 0.0, 0.0);
        app->cities[2] = city("Ottawa", 45.4167, -75.7, -5.0);
        app->cities[3] = city("Sydney", -33.8667, 151.2167, 10.0);
        // The rest stay unnamed, as after a short file.
        dialogApp = app.get();
        // Each test starts from the same base: 45 N, 75 W, zone -5, 20:00 local.
        dialogSettings = baseSettings();
    }
    void TearDown() override { dialogApp = nullptr; }

    std::unique_ptr<AppState> app;
};

// ------------------------------------------------------------------ About

TEST_F(DialogTest, AboutClosesWithOkAndWithEscape) {
    const ViewSettings before = dialogSettings;
    Dialog d(ABOUTDLGPROC);
    // Messages the About procedure does not handle return 0.
    EXPECT_EQ(0, d.send(ui::WM_VSCROLL, 0, ui::SB_LINEUP));
    EXPECT_EQ(0, d.click(301));
    // Clicking control 301 ends nothing; only OK and Cancel end this dialog.
    EXPECT_EQ(0, d.items.endCount);
    EXPECT_EQ(1, d.click(ui::IDOK));
    // OK ends with 1, its own id, as the later Cancel ends with IDCANCEL.
    EXPECT_EQ(1, d.items.endResult);
    Dialog escaped(ABOUTDLGPROC);
    EXPECT_EQ(1, escaped.click(ui::IDCANCEL));  // Escape
    EXPECT_EQ(ui::IDCANCEL, escaped.items.endResult);
    // About never writes the settings.
    EXPECT_TRUE(sameSettings(before, dialogSettings));
}

// ------------------------------------------------------------------ View From

TEST_F(DialogTest, ViewFromOpensWithTheCitiesAndThePlace) {
    std::strcpy(dialogSettings.cityName, "Ottawa");
    dialogSettings.location = app->cities[2].location;
    const ViewSettings before = dialogSettings;
    Dialog d(VIEWFROMDLGPROC);
    ASSERT_EQ(4u, d.items.combo.size());  // unnamed records are not offered
    EXPECT_EQ("Sydney", d.items.combo[3].first);
    EXPECT_EQ(3, d.items.combo[3].second);
    // The stored name matches "Ottawa" exactly, so record 2 is selected on opening.
    EXPECT_EQ(2, d.items.comboSelection);
    // 45.4167 degrees is 45 degrees and 0.4167 * 60 = 25.0 minutes; -75.7 below becomes 75 degrees
    // 42.0 minutes W.
    EXPECT_EQ(dm("45", " 25.0' N"), d.text(204));
    EXPECT_EQ(dm("75", " 42.0' W"), d.text(212));
    // Neither 45.4 degrees nor -75.7 degrees is a value any of these buttons stands for, so all
    // stay unchecked.
    EXPECT_FALSE(d.checked(201) || d.checked(202) || d.checked(203) || d.checked(211));
    // Showing the stored place changes nothing.
    EXPECT_TRUE(sameSettings(before, dialogSettings));
}

TEST_F(DialogTest, ViewFromMatchesTheCityNameExactly) {
    std::strcpy(dialogSettings.cityName, "ottawa");
    Dialog d(VIEWFROMDLGPROC);
    // On opening, the name is compared with case, unlike a name typed into the city box later.
    EXPECT_EQ(-1, d.items.comboSelection);
}

TEST_F(DialogTest, ViewFromWithoutCitiesStillWorks) {
    dialogApp = nullptr;
    Dialog d(VIEWFROMDLGPROC);
    EXPECT_TRUE(d.items.combo.empty());
    // With no city list the procedure still reports the selection as handled.
    EXPECT_EQ(1, d.selectCity(0));
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP));
    // One line up adds 5 degrees: 45 becomes 50.
    EXPECT_EQ(50, signedDegrees(dialogSettings.location.first));
}

TEST_F(DialogTest, LatitudeStepsStopAtThePoles) {
    dialogSettings.location.first = degreesAngle(88);
    Dialog d(VIEWFROMDLGPROC);
    // 88 + 5 would be 93; the step stops at 90 and checks 201.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP));
    EXPECT_EQ(Angle90.arcSeconds, dialogSettings.location.first.arcSeconds);
    EXPECT_TRUE(d.checked(201));
    EXPECT_FALSE(d.checked(202) || d.checked(203));
    EXPECT_EQ(dm("90", " 0.0' N"), d.text(204));
    // At 90 degrees the declination cutoff is 0, the same as at -90 below.
    EXPECT_EQ(0, dialogSettings.declinationCutoff.arcSeconds);
    // A second step up leaves the latitude at the pole.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP));
    EXPECT_EQ(Angle90.arcSeconds, dialogSettings.location.first.arcSeconds);
    EXPECT_TRUE(d.checked(201));

    dialogSettings.location.first = degreesAngle(-88);
    Dialog south(VIEWFROMDLGPROC);
    EXPECT_EQ(1, south.vscroll(ui::SB_LINEDOWN));
    EXPECT_EQ(AngleMinus90.arcSeconds, dialogSettings.location.first.arcSeconds);
    EXPECT_TRUE(south.checked(203));
    EXPECT_EQ(dm("90", " 0.0' S"), south.text(204));
    EXPECT_EQ(0, dialogSettings.declinationCutoff.arcSeconds);
    // SB_ENDSCROLL is not handled and returns 0.
    EXPECT_EQ(0, south.vscroll(ui::SB_ENDSCROLL));
}

TEST_F(DialogTest, TypedLatitudes) {
    struct Case {
        std::string typed;
        double degrees;
        // 201, 202 and 203 are the buttons for 90, 0 and -90 degrees; 0 means the typed value is
        // none of them.
        int button;  // 0: none of the three
        std::string shown;
    };
    const Case cases[] = {
        {"100", 90, 201, dm("90", " 0.0' N")},
        {"0", 0, 202, dm("0", " 0.0' N")},
        {"45 30 S", -45.5, 0, dm("45", " 30.0' S")},
        // Lower case counts (once read as north).
        {"45 30 s", -45.5, 0, dm("45", " 30.0' S")},
        {"-95", -90, 203, dm("90", " 0.0' S")},
        {dm("33", " 30.0' S"), -33.5, 0, dm("33", " 30.0' S")},
        // A letter after the degrees, glued, or after a degree sign.
        {"33 S", -33, 0, dm("33", " 0.0' S")},
        {"33.5S", -33.5, 0, dm("33", " 30.0' S")},
        {"33.5 S", -33.5, 0, dm("33", " 30.0' S")},
        {dm("33", " s"), -33, 0, dm("33", " 0.0' S")},
        // A minus takes the whole angle (once -33 + 52' = 32 8' S).
        {"-33 52", -(33 + 52 / 60.0), 0, dm("33", " 52.0' S")},
        {"-0 30", -0.5, 0, dm("0", " 30.0' S")},
        // With a letter as well, the letter decides, and the field says so.
        {"-33 52 N", 33 + 52 / 60.0, 0, dm("33", " 52.0' N")},
        {"-33 52 S", -(33 + 52 / 60.0), 0, dm("33", " 52.0' S")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Fresh base settings per case, so each typed value is read from 45 N.
        dialogSettings = baseSettings();
        Dialog d(VIEWFROMDLGPROC);
        EXPECT_EQ(1, d.type(204, c.typed));
        // The latitude field is read with a 39-character buffer, so at most 38 characters reach
        // the parser.
        EXPECT_EQ(39, d.items.maxCounts[204]);
        // Compared in whole arc seconds: -(33 + 52/60) degrees is -(118800 + 3120) = -121920.
        EXPECT_EQ(static_cast<int>(std::lround(c.degrees * 3600)),
                  dialogSettings.location.first.signedArcSeconds());
        EXPECT_EQ(c.shown, d.text(204));
        // Each of the three buttons is checked exactly when it matches the case's button.
        for (int id = 201; id <= 203; ++id) EXPECT_EQ(id == c.button, d.checked(id)) << id;
        // The zone and the instants stay with a new latitude.
        EXPECT_EQ(-5.0, dialogSettings.timeZone);
        // The Greenwich time of day equals that of a fresh base, since only the latitude moved.
        EXPECT_EQ(baseSettings().gmtInstant.timeOfDay, dialogSettings.gmtInstant.timeOfDay);
    }
}

TEST_F(DialogTest, LatitudeButtons) {
    Dialog d(VIEWFROMDLGPROC);
    EXPECT_EQ(1, d.click(202));
    // Button 202 sets latitude 0, and the cutoff then becomes -90 degrees.
    EXPECT_EQ(0, dialogSettings.location.first.arcSeconds);
    EXPECT_TRUE(d.checked(202));
    EXPECT_EQ(AngleMinus90.arcSeconds, dialogSettings.declinationCutoff.arcSeconds);
    EXPECT_EQ(1, d.click(203));
    EXPECT_EQ(AngleMinus90.arcSeconds, dialogSettings.location.first.arcSeconds);
    EXPECT_TRUE(d.checked(203));
    EXPECT_FALSE(d.checked(202));
    EXPECT_EQ(1, d.click(201));
    EXPECT_EQ(Angle90.arcSeconds, dialogSettings.location.first.arcSeconds);
    // Latitude buttons leave the longitude alone.
    EXPECT_EQ(-75, signedDegrees(dialogSettings.location.second));
}

TEST_F(DialogTest, LongitudeArrowsWrapAroundTheDateLine) {
    dialogSettings.location.second = degreesAngle(178);
    Dialog d(VIEWFROMDLGPROC);
    // The right arrow adds 5 degrees: 178 + 5 = 183, which wraps to -177, shown as 177 W.
    EXPECT_EQ(1, d.hscroll(ui::SB_LINERIGHT));
    EXPECT_EQ(dm("177", " 0.0' W"), d.text(212));
    EXPECT_EQ(-177, signedDegrees(dialogSettings.location.second));
    // The zone is the nearest whole hour of longitude / 15: -177 / 15 = -11.8, so -12.
    EXPECT_EQ(-12.0, dialogSettings.timeZone);
    EXPECT_EQ(1, d.hscroll(ui::SB_LINELEFT));
    // Back the other way, -177 - 5 = -182 wraps to 178 E, and 178 / 15 = 11.87 gives zone 12.
    EXPECT_EQ(dm("178", " 0.0' E"), d.text(212));
    EXPECT_EQ(12.0, dialogSettings.timeZone);
    EXPECT_EQ(0, d.hscroll(ui::SB_ENDSCROLL));
}

TEST_F(DialogTest, TypedLongitudeSetsTheNearestWholeHour) {
    struct Case {
        const char* typed;
        double zone;
        bool greenwich;
    };
    const Case cases[] = {
        {"7 30 E", 1.0, false},  {"7 30 W", -1.0, false},  {"82 30 W", -6.0, false},
        {"0", 0.0, true},        {"7 29", 0.0, false},     {"172 30 E", 12.0, false},
        {"180 0 W", -12.0, false},   {"79 W", -5.0, false},   {"79W", -5.0, false},
        {"-79 30", -5.0, false},     {"79 30e", 5.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogSettings = baseSettings();
        Dialog d(VIEWFROMDLGPROC);
        // A letter glued to the number and a lower-case letter are read as well as spaced ones.
        EXPECT_EQ(1, d.type(212, c.typed));
        EXPECT_EQ(c.zone, dialogSettings.timeZone);
        // Button 211 is checked only when the longitude is exactly 0.
        EXPECT_EQ(c.greenwich, d.checked(211));
        // The sidereal times follow the new place.
        const Angle gst = siderealTime(dialogSettings.gmtInstant);
        EXPECT_EQ(gst.arcSeconds, dialogSettings.greenwichSiderealTime.arcSeconds);
        EXPECT_EQ((gst + dialogSettings.location.second).arcSeconds,
                  dialogSettings.localSiderealTime.arcSeconds);
    }
}

TEST_F(DialogTest, GreenwichButtonSetsZoneZero) {
    Dialog d(VIEWFROMDLGPROC);
    // Button 211 sets longitude 0 and zone 0 together.
    EXPECT_EQ(1, d.click(211));
    EXPECT_EQ(0, dialogSettings.location.second.arcSeconds);
    EXPECT_EQ(0.0, dialogSettings.timeZone);
    EXPECT_TRUE(d.checked(211));
    EXPECT_EQ(dm("0", " 0.0' E"), d.text(212));
}

TEST_F(DialogTest, ChoosingACityAndLeavingItAgain) {
    Dialog d(VIEWFROMDLGPROC);
    EXPECT_EQ(1, d.selectCity(0));
    EXPECT_STREQ("Bombay", dialogSettings.cityName);
    // The city's own zone is taken, so Bombay keeps 5.5 where a typed longitude would round to a
    // whole hour.
    EXPECT_EQ(5.5, dialogSettings.timeZone);  // not rounded
    EXPECT_TRUE(dialogSettings.location == app->cities[0].location);
    EXPECT_EQ(0, d.items.comboSelection);
    // 18.9333 degrees is 18 degrees 56.0 minutes and 72.85 is 72 degrees 51.0 minutes.
    EXPECT_EQ(dm("18", " 56.0' N"), d.text(204));
    EXPECT_EQ(dm("72", " 51.0' E"), d.text(212));
    // A fresh derivation of the chosen settings matches them, so choosing a city leaves no stale
    // derived field.
    ViewSettings expected = dialogSettings;
    deriveDeclinationCutoff(expected);
    deriveFromLocalInstant(expected);
    EXPECT_TRUE(sameSettings(expected, dialogSettings));
    const ViewSettings inBombay = dialogSettings;

    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP));
    // Moving the place by hand drops the selection and the name but keeps the city's zone.
    EXPECT_EQ(-1, d.items.comboSelection);
    EXPECT_STREQ("", dialogSettings.cityName);
    EXPECT_EQ(5.5, dialogSettings.timeZone);

    EXPECT_EQ(1, d.selectCity(0));
    // Choosing the same city again restores exactly the state it gave before.
    EXPECT_TRUE(sameSettings(inBombay, dialogSettings));
    EXPECT_EQ(0, d.items.comboSelection);
}

TEST_F(DialogTest, ButtonMatchingThePlaceKeepsTheCity) {
    Dialog d(VIEWFROMDLGPROC);
    // Greenwich's longitude is exactly 0, so button 211 is checked on choosing it.
    d.selectCity(1);  // Greenwich, longitude exactly 0
    EXPECT_TRUE(d.checked(211));
    const ViewSettings chosen = dialogSettings;
    // The button asks for the place already set, so nothing moves and the city stays selected.
    EXPECT_EQ(1, d.click(211));
    EXPECT_TRUE(sameSettings(chosen, dialogSettings));
    EXPECT_EQ(1, d.items.comboSelection);
    // Retyping the shown text is no change either.
    EXPECT_EQ(1, d.type(204, d.text(204)));
    EXPECT_EQ(1, d.type(212, d.text(212)));
    EXPECT_STREQ("Greenwich", dialogSettings.cityName);
}

TEST_F(DialogTest, PrimaryInstantStaysWhenTheZoneChanges) {
    // 75 W (zone -5) to 60 W (zone -4): one hour of zone.
    for (const std::int16_t gmtPrimary : {std::int16_t{1}, std::int16_t{0}}) {
        SCOPED_TRACE(gmtPrimary);
        dialogSettings = baseSettings();
        dialogSettings.gmtPrimary = gmtPrimary;
        const ViewSettings before = dialogSettings;
        Dialog d(VIEWFROMDLGPROC);
        EXPECT_EQ(1, d.hscroll(ui::SB_LINERIGHT));
        EXPECT_EQ(1, d.hscroll(ui::SB_LINERIGHT));
        EXPECT_EQ(1, d.hscroll(ui::SB_LINERIGHT));
        EXPECT_EQ(-4.0, dialogSettings.timeZone);
        const ViewSettings& s = dialogSettings;
        // With Greenwich primary its instant holds and local time moves one hour: 20:00 becomes
        // 21:00, that is 21 * 54000.
        if (gmtPrimary) {
            EXPECT_EQ(before.gmtInstant.dayNumber, s.gmtInstant.dayNumber);
            EXPECT_EQ(before.gmtInstant.timeOfDay, s.gmtInstant.timeOfDay);
            EXPECT_EQ(21 * 54000, s.localInstant.timeOfDay.arcSeconds);
        } else {
            // With local time primary it holds at 20:00, and Greenwich becomes 20:00 + 4 h =
            // 24:00, 0:00 of the day after; before, 20:00 + 5 h was 01:00 of that same day, so the
            // day number is unchanged.
            EXPECT_EQ(before.localInstant.dayNumber, s.localInstant.dayNumber);
            EXPECT_EQ(before.localInstant.timeOfDay, s.localInstant.timeOfDay);
            EXPECT_EQ(0, s.gmtInstant.timeOfDay.arcSeconds);  // 20:00 + 4 h
            EXPECT_EQ(before.gmtInstant.dayNumber, s.gmtInstant.dayNumber);
        }
    }
}

// A name typed into the city box: a name of the list (any case) is that
// city; any other is never taken for another city, and OK says so and keeps
// the dialog open.
TEST_F(DialogTest, ATypedCityNameIsNeverTakenForAnother) {
    Dialog d(VIEWFROMDLGPROC);
    // Any case matches, and the field and settings take the list's own spelling.
    EXPECT_EQ(1, d.typeCity("sydney"));
    EXPECT_STREQ("Sydney", dialogSettings.cityName);
    EXPECT_EQ(3, d.items.comboSelection);
    EXPECT_EQ("Sydney", d.text(221));
    EXPECT_EQ(dm("33", " 52.0' S"), d.text(204));
    // Blanks around the name are trimmed before matching.
    EXPECT_EQ(1, d.typeCity("  Ottawa "));
    EXPECT_STREQ("Ottawa", dialogSettings.cityName);
    const ViewSettings inOttawa = dialogSettings;

    // Boston is not in the list: nothing changes, not even on leaving the box.
    EXPECT_EQ(1, d.typeCity("Boston"));
    EXPECT_TRUE(sameSettings(inOttawa, dialogSettings));
    EXPECT_EQ("Boston", d.text(221));
    EXPECT_TRUE(d.items.messages.empty());
    // OK (or Enter) says so, offers the nearest names and keeps the dialog open.
    EXPECT_EQ(1, d.click(ui::IDOK));
    EXPECT_EQ(0, d.items.endCount);
    ASSERT_EQ(1u, d.items.messages.size());
    const std::string& message = d.items.messages[0];
    EXPECT_NE(std::string::npos, message.find("\"Boston\" is not in the city list")) << message;
    EXPECT_NE(std::string::npos, message.find("nearest names are")) << message;
    EXPECT_EQ("Boston", d.text(221));
    EXPECT_TRUE(sameSettings(inOttawa, dialogSettings));

    // Typing the place instead clears the name; then OK ends the dialog.
    EXPECT_EQ(1, d.type(204, "42 21 N"));
    EXPECT_EQ("", d.text(221));
    EXPECT_EQ(-1, d.items.comboSelection);
    EXPECT_STREQ("", dialogSettings.cityName);
    EXPECT_EQ(1, d.click(ui::IDOK));
    EXPECT_EQ(ui::IDOK, d.items.endResult);
    // The earlier message is the only one; this OK added none.
    EXPECT_EQ(1u, d.items.messages.size());
}

TEST_F(DialogTest, OkTakesACityNameStillBeingTyped) {
    Dialog d(VIEWFROMDLGPROC);
    // Enter with the name still in the box: no focus has moved.
    d.items.texts[221] = "BOMBAY";
    EXPECT_EQ(1, d.click(ui::IDOK));
    EXPECT_EQ(ui::IDOK, d.items.endResult);
    EXPECT_STREQ("Bombay", dialogSettings.cityName);
    EXPECT_EQ(5.5, dialogSettings.timeZone);

    dialogSettings = baseSettings();
    Dialog partial(VIEWFROMDLGPROC);
    // Matching is by the whole name, so a prefix is refused, and the message names the nearest
    // entry.
    partial.items.texts[221] = "Bomb";
    EXPECT_EQ(1, partial.click(ui::IDOK));
    EXPECT_EQ(0, partial.items.endCount);
    ASSERT_EQ(1u, partial.items.messages.size());
    EXPECT_NE(std::string::npos, partial.items.messages[0].find("nearest name")) << partial.items.messages[0];
    EXPECT_NE(std::string::npos, partial.items.messages[0].find("Bombay")) << partial.items.messages[0];
    // Cancel still ends it, and a cleared box lets OK through.
    partial.items.texts[221] = "  ";
    EXPECT_EQ(1, partial.click(ui::IDOK));
    EXPECT_EQ(ui::IDOK, partial.items.endResult);
    EXPECT_TRUE(sameSettings(baseSettings(), dialogSettings));

    dialogSettings = baseSettings();
    Dialog cancelled(VIEWFROMDLGPROC);
    cancelled.typeCity("Atlantis");
    // Cancel ends the dialog without checking the box, so no message appears.
    EXPECT_EQ(1, cancelled.click(ui::IDCANCEL));
    EXPECT_EQ(ui::IDCANCEL, cancelled.items.endResult);
    EXPECT_TRUE(cancelled.items.messages.empty());

    // Without a city list every typed name is unknown.
    dialogApp = nullptr;
    dialogSettings = baseSettings();
    Dialog bare(VIEWFROMDLGPROC);
    bare.items.texts[221] = "Ottawa";
    EXPECT_EQ(1, bare.click(ui::IDOK));
    EXPECT_EQ(0, bare.items.endCount);
    EXPECT_EQ(1u, bare.items.messages.size());
}

// The computer's zone (TZ) and a fixed instant read through it, for one test.
struct ComputerClock {
    ComputerClock(const char* zone, std::int64_t at) {
        // getenv's pointer is copied into a string before setenv, which may replace the storage it
        // points to.
        if (const char* tz = std::getenv("TZ")) saved = tz;
        setenv("TZ", zone, 1);
        // tzset makes the C library read the new TZ before any local time is computed.
        tzset();
        // The clock reader always returns the reading for the given instant, so the start-up
        // settings see a fixed now.
        setClockReader([at] { return clockReadingAt(at); });
    }
    ~ComputerClock() {
        if (saved) {
            setenv("TZ", saved->c_str(), 1);
        } else {
            // TZ was unset before, so it is removed again rather than set to an empty value.
            unsetenv("TZ");
        }
        tzset();
        // An empty function clears the fixed reader.
        setClockReader({});
    }
    std::optional<std::string> saved;
};

// At start-up the instant is now: choosing a place keeps the true instant and
// shows it in the place's zone, with summer time where the computer keeps it.
TEST_F(DialogTest, StartupNowStaysTheTrueInstantWhateverPlaceIsChosen) {
    const ComputerClock clock("America/Toronto", 1782907200);  // 2026/7/1 12:00:00 Greenwich time
    setStartupSettings(dialogSettings);
    // setStartupSettings marks the instant as read from the clock.
    EXPECT_EQ(1, dialogSettings.instantFromClock);
    EXPECT_EQ(1, dialogSettings.daylightSaving);  // 75 W is the computer's zone, on summer time
    // 12:00 Greenwich with zone -5 and one hour of summer time is 08:00 local.
    EXPECT_EQ(8 * 54000, dialogSettings.localInstant.timeOfDay.arcSeconds);
    const DateTime now = dialogSettings.gmtInstant;
    EXPECT_EQ(12 * 54000, now.timeOfDay.arcSeconds);

    Dialog d(VIEWFROMDLGPROC);
    struct Step {
        std::function<void()> act;
        const char* what;
        int localHours;
        std::int16_t daylightSaving;
    };
    // Each step keeps the Greenwich instant and shows it in the new zone: Sydney 12 + 10 = 22; 139
    // 45 E gives zone round(9.32) = 9, so 21; Bombay 12 + 5.5 = 17.5, whose whole hours are 17.
    // Summer time is on only back in the computer's own zone at 75 W.
    const Step steps[] = {
        {[&] { d.selectCity(3); }, "Sydney", 22, 0},
        {[&] { d.selectCity(2); }, "Ottawa", 8, 1},
        {[&] { d.type(212, "139 45 E"); }, "139 45 E", 21, 0},
        {[&] { d.type(212, "75 W"); }, "75 W", 8, 1},
        {[&] { d.selectCity(0); }, "Bombay", 17, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(now.dayNumber, dialogSettings.gmtInstant.dayNumber);
        EXPECT_EQ(now.timeOfDay, dialogSettings.gmtInstant.timeOfDay);
        EXPECT_EQ(step.daylightSaving, dialogSettings.daylightSaving);
        // Whole hours only, by integer division.
        EXPECT_EQ(step.localHours, dialogSettings.localInstant.timeOfDay.arcSeconds / 54000);
        // The sidereal time follows the unchanged instant, not the place.
        EXPECT_EQ(siderealTime(now), dialogSettings.greenwichSiderealTime);
    }

    // Once the instant is the user's own (View At), the place no longer
    // touches summer time.
    dialogSettings.instantFromClock = 0;
    dialogSettings.gmtPrimary = 1;
    dialogSettings.daylightSaving = 1;
    Dialog later(VIEWFROMDLGPROC);
    later.selectCity(3);
    EXPECT_EQ(1, dialogSettings.daylightSaving);
    EXPECT_EQ(now.timeOfDay, dialogSettings.gmtInstant.timeOfDay);
    // 12:00 Greenwich plus zone 10 plus the kept hour of summer time gives 23:00 local.
    EXPECT_EQ(23 * 54000, dialogSettings.localInstant.timeOfDay.arcSeconds);
}

TEST_F(DialogTest, ViewFromIgnoresOtherNotificationsAndEndsWithTheButton) {
    const ViewSettings before = dialogSettings;
    Dialog d(VIEWFROMDLGPROC);
    d.items.texts[204] = "10 N";
    // The text is changed but only a keystroke arrives, so it is never read and the settings stay
    // the same.
    EXPECT_EQ(0, d.send(ui::WM_COMMAND, 204, 0x0300));  // a keystroke, not leaving
    // Code 7 from the city box is not one the procedure handles.
    EXPECT_EQ(0, d.send(ui::WM_COMMAND, 221, 7));
    EXPECT_EQ(0, d.click(999));
    EXPECT_TRUE(sameSettings(before, dialogSettings));
    EXPECT_EQ(1, d.click(ui::IDCANCEL));
    // Cancel ends the dialog with 2, the result tests elsewhere name as IDCANCEL.
    EXPECT_EQ(2, d.items.endResult);
}

// ------------------------------------------------------------------ View At

class ViewAtTest : public DialogTest {
protected:
    // Sets the local instant in whole hours and derives the rest from it, with the fixture's zone.
    void setLocal(std::int16_t y, std::int16_t m, std::int16_t day, int hours) {
        dialogSettings.localInstant.dayNumber = dayNumberFromDate(y, m, day);
        dialogSettings.localInstant.timeOfDay = angleFromArcSeconds(hours * 54000.0);
        deriveFromLocalInstant(dialogSettings);
    }
    // The four time fields agree with the shown instant.
    void expectConsistent() {
        // Recomputes from whichever instant the dialog shows, so every derived field must agree
        // with that one.
        ViewSettings expected = dialogSettings;
        if (expected.timeShownAsGmt) {
            deriveFromGmtInstant(expected);
        } else {
            deriveFromLocalInstant(expected);
        }
        EXPECT_TRUE(sameSettings(expected, dialogSettings));
    }
};

// Now: the clock's true instant, in the dialog's mode, zone and summer time;
// the four time fields agree with it.
TEST_F(ViewAtTest, NowShowsTheClocksTrueInstant) {
    // The computer reads 21:15:07 on 10 March 2024 at 5 h west of Greenwich:
    // 02:15:07 Greenwich on the 11th.
    setClockReader([] { return ClockReading{2024, 3, 10, 21, 15, 7}; });
    struct Case {
        std::int16_t gmt, dst;
        double zone;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {0, 0, -5.0, "2024/3/10", "21:15:07"},
        {0, 1, -5.0, "2024/3/10", "22:15:07"},
        {1, 0, -5.0, "2024/3/11", "2:15:07"},
        {0, 0, 9.0, "2024/3/11", "11:15:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The dialog opens on a different instant, so Now visibly replaces it.
        setLocal(1990, 6, 1, 12);
        dialogSettings.timeShownAsGmt = c.gmt;
        dialogSettings.daylightSaving = c.dst;
        dialogSettings.timeZone = c.zone;
        deriveFromLocalInstant(dialogSettings);
        Dialog d(VIEWATDLGPROC);
        EXPECT_EQ(1, d.click(416));
        EXPECT_EQ(c.date, d.text(401));
        EXPECT_EQ(c.time, d.text(411));
        EXPECT_EQ(dayNumberFromDate(2024, 3, 11), dialogSettings.gmtInstant.dayNumber);
        expectConsistent();
        EXPECT_EQ(0, d.items.endCount);  // the dialog stays open for OK or Cancel
    }
    // Clears the fixed reader for the tests that follow.
    setClockReader({});
}

TEST_F(ViewAtTest, TimeArrowsCrossMidnight) {
    setLocal(2000, 1, 1, 23);
    Dialog d(VIEWATDLGPROC);
    EXPECT_EQ("23:00:00", d.text(411));
    EXPECT_EQ("2000/1/1", d.text(401));
    // The time arrows are control 412: one step up from 23:00 gives 0:00, and the date carries to
    // the next day.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 412));
    EXPECT_EQ("0:00:00", d.text(411));
    EXPECT_EQ("2000/1/2", d.text(401));
    expectConsistent();
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEDOWN, 412));
    // Two steps down from 0:00 go back over midnight to 22:00 of the first day.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEDOWN, 412));
    EXPECT_EQ("22:00:00", d.text(411));
    EXPECT_EQ("2000/1/1", d.text(401));

    setLocal(2000, 1, 1, 0);
    Dialog m(VIEWATDLGPROC);
    // One hour before 0:00 carries the date back to the last day of the previous year.
    EXPECT_EQ(1, m.vscroll(ui::SB_LINEDOWN, 412));
    EXPECT_EQ("23:00:00", m.text(411));
    EXPECT_EQ("1999/12/31", m.text(401));
    expectConsistent();
}

TEST_F(ViewAtTest, DateArrowsStepWholeDays) {
    setLocal(2000, 2, 28, 12);
    Dialog d(VIEWATDLGPROC);
    // The date arrows are control 402, one whole day per step; the year 2000 is a leap year, so
    // February reaches its 29th before March.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 402));
    EXPECT_EQ("2000/2/29", d.text(401));
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 402));
    EXPECT_EQ("2000/3/1", d.text(401));
    EXPECT_EQ("12:00:00", d.text(411));
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEDOWN, 402));
    EXPECT_EQ("2000/2/29", d.text(401));
    expectConsistent();
    const ViewSettings now = dialogSettings;
    // SB_ENDSCROLL and arrows from an unknown control 999 return 0 and change nothing.
    EXPECT_EQ(0, d.vscroll(ui::SB_ENDSCROLL, 402));
    EXPECT_EQ(0, d.vscroll(ui::SB_LINEUP, 999));
    EXPECT_TRUE(sameSettings(now, dialogSettings));
}

// Dates hold 16-bit years: the arrows and carried months stop at the first
// and last day a date can show, and the date shown is the day kept.
TEST_F(ViewAtTest, DatesStopAtTheEndsOfTheSixteenBitYears) {
    setLocal(32767, 12, 31, 23);
    Dialog d(VIEWATDLGPROC);
    // At the last day a date can hold, a day step up stays put.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 402));
    EXPECT_EQ("32767/12/31", d.text(401));
    // The hour step wraps the time to 0:00, but the date cannot carry and stays at the last day.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 412));
    EXPECT_EQ("32767/12/31", d.text(401));
    EXPECT_EQ("0:00:00", d.text(411));
    expectConsistent();
    // A typed date past the end is held at the last day, both shown and stored.
    EXPECT_EQ(1, d.type(401, "99999/99/99"));
    EXPECT_EQ("32767/12/31", d.text(401));
    EXPECT_EQ(dayNumberFromDate(32767, 12, 31), dialogSettings.localInstant.dayNumber);

    setLocal(-32768, 1, 1, 0);
    Dialog early(VIEWATDLGPROC);
    EXPECT_EQ("-32768/1/1", early.text(401));
    // At the first day the day step down also stays put.
    EXPECT_EQ(1, early.vscroll(ui::SB_LINEDOWN, 402));
    EXPECT_EQ("-32768/1/1", early.text(401));
    // Negative month and day are held at the first day too.
    EXPECT_EQ(1, early.type(401, "-32768/-32768/-32768"));
    EXPECT_EQ("-32768/1/1", early.text(401));
    EXPECT_EQ(dayNumberFromDate(-32768, 1, 1), dialogSettings.localInstant.dayNumber);
    expectConsistent();
}

TEST_F(ViewAtTest, DaylightSavingMovesLocalTimeOnly) {
    setLocal(2000, 6, 1, 12);
    const DateTime gmt = dialogSettings.gmtInstant;
    Dialog d(VIEWATDLGPROC);
    // Summer time can be set while local time is shown.
    EXPECT_TRUE(d.items.enabled[415]);
    EXPECT_FALSE(d.checked(415));
    EXPECT_EQ(1, d.toggle(415));
    EXPECT_EQ(1, dialogSettings.daylightSaving);
    // Summer time adds an hour to local time only: 12:00 becomes 13:00 while the Greenwich instant
    // stays.
    EXPECT_EQ("13:00:00", d.text(411));
    EXPECT_EQ(gmt.timeOfDay, dialogSettings.gmtInstant.timeOfDay);
    EXPECT_EQ(gmt.dayNumber, dialogSettings.gmtInstant.dayNumber);
    EXPECT_EQ(1, d.toggle(415));
    EXPECT_EQ(0, dialogSettings.daylightSaving);
    EXPECT_EQ("12:00:00", d.text(411));
    EXPECT_EQ(gmt.timeOfDay, dialogSettings.gmtInstant.timeOfDay);
    expectConsistent();
}

TEST_F(ViewAtTest, SwitchingBetweenLocalAndGreenwichTime) {
    for (const std::int16_t saving : {std::int16_t{0}, std::int16_t{1}}) {
        SCOPED_TRACE(saving);
        dialogSettings = baseSettings();
        dialogSettings.daylightSaving = saving;
        // 20:00 at zone -5 is 01:00 Greenwich on the next day, or 00:00 if summer time takes off
        // an hour first.
        setLocal(2000, 1, 1, 20);  // zone -5
        Dialog d(VIEWATDLGPROC);
        EXPECT_TRUE(d.checked(413));
        EXPECT_FALSE(d.checked(414));
        EXPECT_EQ(saving != 0, d.checked(415));
        EXPECT_EQ(1, d.click(414));
        EXPECT_EQ(1, dialogSettings.timeShownAsGmt);
        EXPECT_EQ(saving ? "0:00:00" : "1:00:00", d.text(411));
        EXPECT_EQ("2000/1/2", d.text(401));
        EXPECT_TRUE(d.checked(414));
        EXPECT_FALSE(d.checked(413));
        // In Greenwich mode the box shows unchecked and is disabled, but the stored flag keeps its
        // value, as the next check shows.
        EXPECT_FALSE(d.checked(415));
        EXPECT_FALSE(d.items.enabled[415]);
        EXPECT_EQ(saving, dialogSettings.daylightSaving);
        // Choosing the mode already shown converts nothing a second time.
        EXPECT_EQ(1, d.click(414));  // already there: nothing moves
        EXPECT_EQ(saving ? "0:00:00" : "1:00:00", d.text(411));
        EXPECT_EQ(1, d.click(413));
        EXPECT_EQ("20:00:00", d.text(411));
        EXPECT_EQ("2000/1/1", d.text(401));
        // Back in local mode the box shows the stored flag again and is enabled.
        EXPECT_EQ(saving != 0, d.checked(415));
        EXPECT_TRUE(d.items.enabled[415]);
        expectConsistent();
    }
}

TEST_F(ViewAtTest, EditsInGreenwichModeMoveTheGreenwichInstant) {
    // Set before opening, so the dialog opens in Greenwich mode.
    dialogSettings.timeShownAsGmt = 1;
    Dialog d(VIEWATDLGPROC);
    EXPECT_FALSE(d.items.enabled[415]);
    EXPECT_EQ(1, d.type(411, "3:15:00"));
    // 15 minutes of time is 15 * 900 arc seconds; local time is 3:15 less 5 hours, 22:15 of the
    // day before.
    EXPECT_EQ(3 * 54000 + 15 * 900, dialogSettings.gmtInstant.timeOfDay.arcSeconds);
    EXPECT_EQ(22 * 54000 + 15 * 900, dialogSettings.localInstant.timeOfDay.arcSeconds);
    expectConsistent();
}

TEST_F(ViewAtTest, TypedDatesAndTimes) {
    struct Case {
        int id;
        const char* typed;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {411, "25:00:00", "2000/1/1", "1:00:00"},
        {411, "-1:00:00", "2000/1/1", "23:00:00"},
        {411, "12.5", "2000/1/1", "12:30:00"},
        {401, "-999/3/1", "-999/3/1", "20:00:00"},
        {401, "1992/2/30", "1992/3/1", "20:00:00"},
        {401, "1582/10/4", "1582/10/4", "20:00:00"},
        {401, "no date", "1/1/1", "20:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogSettings = baseSettings();
        Dialog d(VIEWATDLGPROC);
        EXPECT_EQ(1, d.type(c.id, c.typed));
        // Date and time fields are also read with a 39-character buffer.
        EXPECT_EQ(39, d.items.lastMaxCount);
        EXPECT_EQ(c.date, d.text(401));
        EXPECT_EQ(c.time, d.text(411));
        expectConsistent();
    }
}

TEST_F(ViewAtTest, OtherEditNotificationsAreNotHandled) {
    const ViewSettings before = dialogSettings;
    Dialog d(VIEWATDLGPROC);
    d.items.texts[401] = "1900/1/1";
    // Edit notifications other than leaving the field are not handled, so the changed text is
    // never read.
    EXPECT_EQ(0, d.send(ui::WM_COMMAND, 401, 0x0300));
    EXPECT_EQ(0, d.send(ui::WM_COMMAND, 411, 0x0100));
    // The date arrows send vertical scrolls; a horizontal one from 402 is ignored.
    EXPECT_EQ(0, d.send(ui::WM_HSCROLL, 402, ui::SB_LINEUP));
    EXPECT_TRUE(sameSettings(before, dialogSettings));
    EXPECT_EQ(1, d.click(ui::IDOK));
    EXPECT_EQ(1, d.items.endResult);
}

// ------------------------------------------------------------------ View Towards

TEST_F(DialogTest, ViewTowardsOpensOnTheStoredDirection) {
    dialogSettings.viewAzimuth = Angle90;
    dialogSettings.horizonProjection = 0;
    Dialog d(VIEWTOWARDSDLGPROC);
    // 302 stands for azimuth 90; 301, 303 and 304 stand for 0, 180 and 270, as the later tests
    // show.
    EXPECT_TRUE(d.checked(302));
    EXPECT_EQ(dm("90", " 0.0'"), d.text(305));
    // horizonProjection 0 checks 312 and 1 checks 311.
    EXPECT_TRUE(d.checked(312));
    EXPECT_FALSE(d.checked(311));

    dialogSettings.viewAzimuth = degreesAngle(100);
    dialogSettings.horizonProjection = 1;
    Dialog other(VIEWTOWARDSDLGPROC);
    // 100 degrees matches none of the four buttons, so none is checked.
    for (int id = 301; id <= 304; ++id) EXPECT_FALSE(other.checked(id)) << id;
    EXPECT_TRUE(other.checked(311));
}

TEST_F(DialogTest, AzimuthArrowsWrapThroughNorth) {
    Dialog d(VIEWTOWARDSDLGPROC);
    EXPECT_TRUE(d.checked(301));
    // The left arrow subtracts 5 degrees: 0 - 5 wraps to 355.
    EXPECT_EQ(1, d.hscroll(ui::SB_LINELEFT));
    EXPECT_EQ(dm("355", " 0.0'"), d.text(305));
    EXPECT_FALSE(d.checked(301));
    EXPECT_EQ(355 * 3600, dialogSettings.viewAzimuth.arcSeconds);
    // The right arrow adds 5 back, to 0, and 301 is checked again.
    EXPECT_EQ(1, d.hscroll(ui::SB_LINERIGHT));
    EXPECT_TRUE(d.checked(301));
    EXPECT_EQ(0, dialogSettings.viewAzimuth.arcSeconds);
    EXPECT_EQ(0, d.hscroll(ui::SB_ENDSCROLL));
}

TEST_F(DialogTest, TypedAzimuthsAndCardinalButtons) {
    Dialog d(VIEWTOWARDSDLGPROC);
    // Typing 180 0 checks 303.
    EXPECT_EQ(1, d.type(305, "180 0"));
    EXPECT_TRUE(d.checked(303));
    EXPECT_EQ(dm("180", " 0.0'"), d.text(305));
    EXPECT_EQ(1, d.type(305, "45 30"));
    EXPECT_EQ(dm("45", " 30.0'"), d.text(305));
    EXPECT_EQ(45 * 3600 + 1800, dialogSettings.viewAzimuth.arcSeconds);
    // 45 30 matches no cardinal button, so all four are cleared.
    for (int id = 301; id <= 304; ++id) EXPECT_FALSE(d.checked(id)) << id;
    EXPECT_EQ(1, d.type(305, "-10 30"));  // minutes add whatever their sign
    // -10 + 30/60 = -9.5 degrees, wrapped into the circle as 350.5, shown as 350 30.0.
    EXPECT_EQ(dm("350", " 30.0'"), d.text(305));
    EXPECT_EQ(1, d.click(304));
    EXPECT_EQ(Angle270.arcSeconds, dialogSettings.viewAzimuth.arcSeconds);
    EXPECT_TRUE(d.checked(304));
    EXPECT_EQ(dm("270", " 0.0'"), d.text(305));
    // A keystroke notification from the azimuth field is not handled.
    EXPECT_EQ(0, d.send(ui::WM_COMMAND, 305, 0x0300));
}

TEST_F(DialogTest, ProjectionButtons) {
    Dialog d(VIEWTOWARDSDLGPROC);
    EXPECT_EQ(1, d.click(312));
    EXPECT_EQ(0, dialogSettings.horizonProjection);
    EXPECT_TRUE(d.checked(312));
    EXPECT_FALSE(d.checked(311));
    EXPECT_EQ(1, d.click(311));
    EXPECT_EQ(1, dialogSettings.horizonProjection);
    EXPECT_TRUE(d.checked(311));
    EXPECT_FALSE(d.checked(312));
}

// An instant given on the command line keeps its meaning when the start-up
// View From then changes the place: local civil time unless --gmt, as the
// renderer reads the same instant with the place given beside it.
TEST_F(DialogTest, ACommandLineInstantKeepsItsTimeSystemThroughTheStartupViewFrom) {
    for (const bool gmt : {false, true}) {
        SCOPED_TRACE(gmt ? "--gmt" : "local");
        std::vector<std::string> args = {"--date", "2026/12/12", "--time", "21:00:00"};
        if (gmt) args.push_back("--gmt");
        // The instant is written as on a command line; --gmt, when present, makes it a Greenwich
        // time.
        const CommandLine line = parseCommandLine(args);
        ViewSettings start;
        std::string error;
        ASSERT_TRUE(buildViewSettings(line, app->cities, start, error)) << error;
        // Prepares the start-up instant from whether one was given and in which time system.
        prepareStartupInstant(start, line.instantGiven(), line.gmt);
        dialogSettings = start;
        Dialog d(VIEWFROMDLGPROC);
        d.selectCity(3);  // Sydney
        // OK's result is not checked; the city was set by the selection.
        d.click(ui::IDOK);

        // The renderer's own view, built from the same arguments with the city beside them.
        args.insert(args.end(), {"--city", "Sydney"});
        ViewSettings rendered;
        ASSERT_TRUE(buildViewSettings(parseCommandLine(args), app->cities, rendered, error)) << error;
        // Whichever system the command line used still holds the given day at 21:00.
        const DateTime& given = gmt ? dialogSettings.gmtInstant : dialogSettings.localInstant;
        EXPECT_EQ(dayNumberFromDate(2026, 12, 12), given.dayNumber);
        EXPECT_EQ(21 * 54000, given.timeOfDay.arcSeconds);
        EXPECT_EQ(rendered.localInstant.dayNumber, dialogSettings.localInstant.dayNumber);
        EXPECT_EQ(rendered.localInstant.timeOfDay.arcSeconds,
                  dialogSettings.localInstant.timeOfDay.arcSeconds);
        EXPECT_EQ(rendered.gmtInstant.dayNumber, dialogSettings.gmtInstant.dayNumber);
        EXPECT_EQ(rendered.gmtInstant.timeOfDay.arcSeconds,
                  dialogSettings.gmtInstant.timeOfDay.arcSeconds);
        // Both paths must agree on the instants and on the local sidereal time.
        EXPECT_EQ(rendered.localSiderealTime.arcSeconds, dialogSettings.localSiderealTime.arcSeconds);
    }
}

// ------------------------------------------------------------------ Brightness

TEST_F(DialogTest, BrightnessOpensWithBothValues) {
    Dialog d(BRIGHTNESSDLGPROC);
    // The magnitude has two decimals; the percentage has two decimals and a sign.
    EXPECT_EQ("3.50", d.text(602));
    EXPECT_EQ("20.00%", d.text(606));
}

TEST_F(DialogTest, TypedBrightnessValuesAreClampedAndShownAgain) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
        double stored;
    };
    const Case cases[] = {
        {602, "7", "5.00", 5.0},         {602, "-3", "-1.50", -1.5},
        {602, "abc", "3.50", 3.5},       {602, "2.25 stars", "2.25", 2.25},
        {602, "  4", "4.00", 4.0},       {602, "", "3.50", 3.5},
        {606, "150", "100.00%", 100.0},  {606, "-5", "0.00%", 0.0},
        {606, "12.5%", "12.50%", 12.5},  {606, "%", "20.00%", 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogSettings = baseSettings();
        Dialog d(BRIGHTNESSDLGPROC);
        EXPECT_EQ(1, d.type(c.id, c.typed));
        // Both brightness fields are read with a 39-character buffer.
        EXPECT_EQ(39, d.items.lastMaxCount);
        EXPECT_EQ(c.shown, d.text(c.id));
        EXPECT_EQ(c.stored,
                  c.id == 602 ? dialogSettings.limitingMagnitude : dialogSettings.percentBright);
    }
}

TEST_F(DialogTest, BrightnessArrowsStopAtTheLimits) {
    dialogSettings.limitingMagnitude = 4.95;
    Dialog d(BRIGHTNESSDLGPROC);
    // Control 604's arrows step the magnitude by 0.1: 4.95 + 0.1 = 5.05 is held at 5.
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 604));
    EXPECT_EQ("5.00", d.text(602));
    EXPECT_EQ(5.0, dialogSettings.limitingMagnitude);
    EXPECT_EQ(1, d.vscroll(ui::SB_LINEUP, 604));
    EXPECT_EQ(5.0, dialogSettings.limitingMagnitude);

    dialogSettings.limitingMagnitude = -1.45;
    Dialog low(BRIGHTNESSDLGPROC);
    // -1.45 - 0.1 = -1.55 is held at -1.5.
    EXPECT_EQ(1, low.vscroll(ui::SB_LINEDOWN, 604));
    EXPECT_EQ("-1.50", low.text(602));
    EXPECT_EQ(-1.5, dialogSettings.limitingMagnitude);

    dialogSettings.percentBright = 99.5;
    Dialog share(BRIGHTNESSDLGPROC);
    // Control 608 steps the percentage by 1: 99.5 + 1 is held at 100, and one step down gives 99.
    EXPECT_EQ(1, share.vscroll(ui::SB_LINEUP, 608));
    EXPECT_EQ("100.00%", share.text(606));
    EXPECT_EQ(1, share.vscroll(ui::SB_LINEDOWN, 608));
    EXPECT_EQ("99.00%", share.text(606));
    EXPECT_EQ(0, share.vscroll(ui::SB_ENDSCROLL, 608));
    // Arrows from control 605 are not handled and leave the percentage at 99.
    EXPECT_EQ(0, share.vscroll(ui::SB_LINEUP, 605));
    EXPECT_EQ(99.0, dialogSettings.percentBright);
}

TEST_F(DialogTest, MagnitudeStepsAreNotRounded) {
    Dialog d(BRIGHTNESSDLGPROC);
    d.vscroll(ui::SB_LINEUP, 604);
    d.vscroll(ui::SB_LINEUP, 604);
    // The stored value is the exact double sum of the steps; only the shown text is rounded, to
    // 3.70.
    EXPECT_EQ(3.5 + 0.1 + 0.1, dialogSettings.limitingMagnitude);
    EXPECT_EQ("3.70", d.text(602));
}

TEST(NumberReading, TakesOneNumberFromTheStart) {
    double v = 9.0;
    // Leading blanks are skipped and the number stops at the first character that cannot continue
    // it.
    EXPECT_TRUE(scanLeadingNumber(" -2.5e1x", v));
    EXPECT_EQ(-25.0, v);
    EXPECT_TRUE(scanLeadingNumber("3,75", v));  // the comma ends the number
    EXPECT_EQ(3.0, v);
    v = 9.0;
    // On any failure v keeps its old value, so it is reset to 9 first.
    EXPECT_FALSE(scanLeadingNumber("x1", v));
    // Not-a-number, infinity and a value too large for a double are all refused.
    EXPECT_FALSE(scanLeadingNumber("nan", v));
    EXPECT_FALSE(scanLeadingNumber("-inf", v));
    EXPECT_FALSE(scanLeadingNumber("1e999", v));
    EXPECT_EQ(9.0, v);
    EXPECT_EQ("-1.50", formatTwoDecimals(-1.5));
    // 0.125001 rounds up to 0.13.
    EXPECT_EQ("0.13", formatTwoDecimals(0.125001));
}

// ------------------------------------------------------------------ Animate

TEST_F(DialogTest, AnimateShowsAndSetsTheMode) {
    Dialog d(ANIMATEDLGPROC);
    // The base settings open with 804 checked, the Stop Animation button.
    EXPECT_TRUE(d.checked(804));
    for (int id = 801; id <= 803; ++id) EXPECT_FALSE(d.checked(id)) << id;
    EXPECT_EQ(1, d.click(801));
    EXPECT_EQ(kAnimateByHour, dialogSettings.animationMode);
    EXPECT_TRUE(d.checked(801));
    EXPECT_FALSE(d.checked(804));
    // Control 805 is not handled, nor is a scroll message from 801, and the mode stays.
    EXPECT_EQ(0, d.click(805));
    EXPECT_EQ(0, d.send(ui::WM_VSCROLL, 801, ui::SB_LINEUP));
    EXPECT_EQ(kAnimateByHour, dialogSettings.animationMode);
    EXPECT_EQ(1, d.click(ui::IDOK));
    EXPECT_EQ(1, d.items.endResult);

    dialogSettings.animationMode = kAnimateBySiderealDay;
    Dialog again(ANIMATEDLGPROC);
    // The stored mode decides which button is checked on opening: kAnimateBySiderealDay checks
    // 802.
    EXPECT_TRUE(again.checked(802));
}

// ------------------------------------------------------------------ bad input

// Whatever is typed, the field shows the stored value in its normal form, and
// nothing but that field's value changes.
struct EditField {
    const char* name;
    ui::DialogProcedure procedure;
    int id;
    // Formats the stored settings as the field should show them after any input.
    std::function<std::string(const ViewSettings&)> shown;
    // Copies into expected the fields this edit may move, taken from after, and may add its own
    // checks; anything it does not copy must stay as before.
    std::function<void(ViewSettings& expected, const ViewSettings& after)> mayChange;
};

std::vector<EditField> editFields() {
    // A place edit can move the zone and the name, and with the zone one of the instants and both
    // sidereal times.
    const auto place = [](ViewSettings& e, const ViewSettings& a) {
        e.location = a.location;
        e.timeZone = a.timeZone;
        std::memcpy(e.cityName, a.cityName, sizeof e.cityName);
        e.declinationCutoff = a.declinationCutoff;
        e.gmtInstant = a.gmtInstant;
        e.localInstant = a.localInstant;
        e.greenwichSiderealTime = a.greenwichSiderealTime;
        e.localSiderealTime = a.localSiderealTime;
    };
    // A date or time edit moves the two instants and the sidereal times that follow them.
    const auto instant = [](ViewSettings& e, const ViewSettings& a) {
        e.gmtInstant = a.gmtInstant;
        e.localInstant = a.localInstant;
        e.greenwichSiderealTime = a.greenwichSiderealTime;
        e.localSiderealTime = a.localSiderealTime;
    };
    return {
        {"latitude", VIEWFROMDLGPROC, 204,
         [](const ViewSettings& s) { return formatSignedDegreesMinutes(s.location.first, "SN"); },
         [place](ViewSettings& e, const ViewSettings& a) {
             // Only the latitude, the cutoff and the name may move.
             EXPECT_EQ(e.location.second, a.location.second);
             // The checks come before place copies the fields over, so they still compare the base
             // values with the new ones.
             EXPECT_EQ(e.timeZone, a.timeZone);
             EXPECT_TRUE(e.gmtInstant.timeOfDay == a.gmtInstant.timeOfDay);
             place(e, a);
         }},
        {"longitude", VIEWFROMDLGPROC, 212,
         [](const ViewSettings& s) { return formatSignedDegreesMinutes(s.location.second, "WE"); },
         place},
        {"date", VIEWATDLGPROC, 401,
         [](const ViewSettings& s) { return formatDate(s.localInstant); }, instant},
        {"time", VIEWATDLGPROC, 411,
         [](const ViewSettings& s) { return formatTimeOfDay(s.localInstant.timeOfDay); }, instant},
        {"azimuth", VIEWTOWARDSDLGPROC, 305,
         [](const ViewSettings& s) { return formatDegreesMinutes(s.viewAzimuth); },
         [](ViewSettings& e, const ViewSettings& a) { e.viewAzimuth = a.viewAzimuth; }},
        {"magnitude", BRIGHTNESSDLGPROC, 602,
         [](const ViewSettings& s) { return formatTwoDecimals(s.limitingMagnitude); },
         [](ViewSettings& e, const ViewSettings& a) {
             e.limitingMagnitude = a.limitingMagnitude;
             // Whatever is typed, the magnitude must stay within -1.5 and 5.
             EXPECT_GE(a.limitingMagnitude, -1.5);
             EXPECT_LE(a.limitingMagnitude, 5.0);
         }},
        {"percentage", BRIGHTNESSDLGPROC, 606,
         [](const ViewSettings& s) { return formatTwoDecimals(s.percentBright) + "%"; },
         [](ViewSettings& e, const ViewSettings& a) {
             e.percentBright = a.percentBright;
             // And the percentage within 0 and 100.
             EXPECT_GE(a.percentBright, 0.0);
             EXPECT_LE(a.percentBright, 100.0);
         }},
    };
}

std::vector<std::string> badInputs() {
    std::string mixed;
    // 1000 bytes, each 1 + (i * 37) % 255: since 37 and 255 share no factor, the first 255 cover
    // every value from 1 to 255 and none is zero.
    for (int i = 0; i < 1000; ++i) mixed += static_cast<char>(1 + (i * 37) % 255);
    // Empty text, long runs, clamped dates, huge and non-finite numbers, a lone degree sign,
    // separators alone, blanks and an embedded zero byte.
    return {
        "",
        "abc",
        std::string(1000, '9'),
        std::string(1000, 'x'),
        mixed,
        "99999/99/99",
        "-32768/-32768/-32768",
        "-0",
        "1e308",
        "-1e308",
        "1e400 1e400 S",
        "nan",
        "-nan nan W",
        "inf",
        "infinity:inf:inf",
        kDegreeSign,
        "\xff\xfe\x80",
        "45,5",
        "0x1p3",
        ":::///",
        "   ",
        std::string("12\0 34", 6),
    };
}

TEST_F(DialogTest, BadInputInEveryEditField) {
    for (const EditField& field : editFields()) {
        for (const std::string& typed : badInputs()) {
            // The trace shows only the first 40 characters, so the 1000-character inputs stay
            // short.
            SCOPED_TRACE(std::string(field.name) + " <" + typed.substr(0, 40) + ">");
            dialogSettings = baseSettings();
            Dialog d(field.procedure);
            // Taken after the dialog has opened, so only the typed edit is compared.
            const ViewSettings before = dialogSettings;
            EXPECT_EQ(1, d.type(field.id, typed));
            const std::string shown = d.text(field.id);
            EXPECT_EQ(field.shown(dialogSettings), shown);
            ViewSettings expected = before;
            field.mayChange(expected, dialogSettings);
            // Nothing beyond the fields mayChange copied may differ.
            EXPECT_TRUE(sameSettings(expected, dialogSettings));
            EXPECT_TRUE(std::isfinite(dialogSettings.limitingMagnitude));
            EXPECT_TRUE(std::isfinite(dialogSettings.percentBright));
            EXPECT_TRUE(std::isfinite(dialogSettings.timeZone));
            // No input may leave a non-finite value in any of these fields.
            EXPECT_TRUE(std::isfinite(dialogSettings.gmtInstant.dayNumber));
        }
    }
}

// A number too big for a double still says which limit it means; only a
// text with no number in it keeps the old value.
TEST_F(DialogTest, HugeBrightnessNumbersStopAtTheLimitNonNumbersKeepTheValue) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // Here a huge number counts as its limit: inf and 1e999 give 5.00, and their negatives -1.50.
    // Texts with no number, such as nan and e999, keep 3.50; -0 and 1e-999 show as 0.00 with no
    // sign.
    const Case cases[] = {
        {602, "nan", "3.50"},        {602, "inf", "5.00"},      {602, "-infinity", "-1.50"},
        {602, "1e308", "5.00"},      {602, "-1e308", "-1.50"},  {602, "-0", "0.00"},
        {602, "1e999", "5.00"},      {602, "-1e999x", "-1.50"}, {602, "e999", "3.50"},
        {602, "1e-999", "0.00"},     {602, "-nan", "3.50"},     {602, "stars", "3.50"},
        {606, "nan", "20.00%"},      {606, "1e308", "100.00%"}, {606, "-0", "0.00%"},
        {606, "1e999", "100.00%"},   {606, "inf", "100.00%"},   {606, "-1e999", "0.00%"},
        {606, "%", "20.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogSettings = baseSettings();
        Dialog d(BRIGHTNESSDLGPROC);
        d.type(c.id, c.typed);
        EXPECT_EQ(c.shown, d.text(c.id));
    }
}

TEST_F(DialogTest, LongTextIsReadOnlyUpToTheBuffer) {
    Dialog d(BRIGHTNESSDLGPROC);
    // 38 characters reach the reader: the blanks and then "1"; the "7" does not.
    d.type(602, std::string(37, ' ') + "17");
    // The 38 characters end in "1", so the value is 1.
    EXPECT_EQ("1.00", d.text(602));
}

// ------------------------------------------------------------------ templates

TEST(DialogTemplates, EveryTemplateIsThereWithItsFrame) {
    struct Frame {
        const char* name;
        int x, y, width, height;
    };
    const Frame frames[] = {
        {"ABOUTNOCTURO", 20, 20, 164, 108}, {"VIEWFROM", 16, 16, 160, 128},
        {"VIEWAT", 16, 16, 80, 160},        {"VIEWTOWARDS", 78, 32, 80, 162},
        {"BRIGHTNESS", 10, 10, 80, 106},    {"ANIMATE", 16, 16, 80, 100},
    };
    // There are exactly six templates, those named below.
    EXPECT_EQ(6u, dialogTemplates().size());
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        const ui::DialogTemplate& t = dialogTemplate(f.name);
        EXPECT_EQ(f.name, t.name);
        EXPECT_EQ(f.x, t.x);
        EXPECT_EQ(f.y, t.y);
        EXPECT_EQ(f.width, t.width);
        EXPECT_EQ(f.height, t.height);
    }
    // An unknown name gives a template with an empty name and no controls.
    EXPECT_EQ("", dialogTemplate("NOSUCHDIALOG").name);
    EXPECT_TRUE(dialogTemplate("NOSUCHDIALOG").controls.empty());
}

TEST(DialogTemplates, ControlsLieInsideAndIdsAreUnique) {
    for (const ui::DialogTemplate& t : dialogTemplates()) {
        SCOPED_TRACE(t.name);
        // Counts each id, so a second use of one shows up as a count above 0.
        std::map<int, int> seen;
        int defaults = 0;
        for (const ui::ControlTemplate& c : t.controls) {
            SCOPED_TRACE(c.text + " " + std::to_string(c.id));
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_GT(c.width, 0);
            EXPECT_GT(c.height, 0);
            // Each control lies wholly inside its dialog's frame.
            EXPECT_LE(c.x + c.width, t.width);
            EXPECT_LE(c.y + c.height, t.height);
            // Id -1 is exempt, since several controls may share it.
            if (c.id != -1) {
                // The post-increment returns 0 only the first time an id is seen.
                EXPECT_EQ(0, seen[c.id]++);
            }
            if (c.kind == ui::ControlKind::DefPushButton) {
                ++defaults;
                // The one default push button of each dialog is OK, with id 1.
                EXPECT_EQ(1, c.id);
                EXPECT_EQ("&OK", c.text);
            }
        }
        EXPECT_EQ(1, defaults);
    }
}

TEST(DialogTemplates, TabStopsInTemplateOrder) {
    // The ids of the controls with tab stops, in the order they appear in each template; 1 and 2
    // are OK and Cancel.
    const std::map<std::string, std::vector<int>> expected = {
        {"ABOUTNOCTURO", {1}},
        {"VIEWFROM", {221, 204, 212, 1, 2}},
        {"VIEWAT", {401, 411, 415, 416, 1, 2}},
        {"VIEWTOWARDS", {301, 305, 311, 1, 2}},
        {"BRIGHTNESS", {602, 606, 1, 2}},
        {"ANIMATE", {801, 1, 2}},
    };
    for (const auto& [name, ids] : expected) {
        std::vector<int> tabs;
        for (const ui::ControlTemplate& c : dialogTemplate(name).controls) {
            if (c.tabStop) tabs.push_back(c.id);
        }
        EXPECT_EQ(ids, tabs) << name;
    }
}

TEST(DialogTemplates, ControlsThatTheProceduresUse) {
    struct Use {
        const char* dialog;
        int id;
        ui::ControlKind kind;
        const char* text;
    };
    using K = ui::ControlKind;
    // The kinds and labels the procedures and tests rely on; an ampersand in a label marks its
    // mnemonic letter.
    const Use uses[] = {
        {"VIEWFROM", 221, K::DropDown, ""},       {"VIEWFROM", 201, K::RadioButton, "&North Pole"},
        {"VIEWFROM", 203, K::RadioButton, "&South Pole"}, {"VIEWFROM", 205, K::VScrollArrows, ""},
        {"VIEWFROM", 211, K::RadioButton, "&Greenwich"}, {"VIEWFROM", 213, K::HScrollArrows, ""},
        {"VIEWAT", 402, K::VScrollArrows, ""},          {"VIEWAT", 412, K::VScrollArrows, ""},
        {"VIEWAT", 413, K::RadioButton, "&Local Civil Time"},
        {"VIEWAT", 414, K::RadioButton, "&Gren. Mean Time"},
        {"VIEWAT", 415, K::AutoCheckBox, "Daylight &Savings"},
        {"VIEWAT", 416, K::PushButton, "&Now"},
        {"VIEWTOWARDS", 306, K::HScrollArrows, ""},     {"VIEWTOWARDS", 312, K::RadioButton, "&Zenith"},
        {"BRIGHTNESS", 604, K::VScrollArrows, ""},      {"BRIGHTNESS", 608, K::VScrollArrows, ""},
        {"ANIMATE", 802, K::RadioButton, "By S&idereal Day"},
        {"ANIMATE", 804, K::RadioButton, "&Stop Animation"},
        {"ABOUTNOCTURO", 1, K::DefPushButton, "&OK"},
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(std::string(u.dialog) + " " + std::to_string(u.id));
        const ui::ControlTemplate* found = nullptr;
        for (const ui::ControlTemplate& c : dialogTemplate(u.dialog).controls) {
            // If an id appears twice, the last control is kept.
            if (c.id == u.id) found = &c;
        }
        // A missing control ends the test at this point.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(u.kind, found->kind);
        EXPECT_EQ(u.text, found->text);
    }
}

TEST(DialogTemplates, AboutBoxLayout) {
    const ui::DialogTemplate& t = dialogTemplate("ABOUTNOCTURO");
    std::vector<int> lineHeights;
    for (const ui::ControlTemplate& c : t.controls) {
        if (c.kind == ui::ControlKind::Icon) {
            // The icon's text names the icon it shows.
            EXPECT_EQ("NOCTURO", c.text);
            EXPECT_EQ(8, c.x);
            EXPECT_EQ(24, c.y);
        }
        if (c.kind == ui::ControlKind::CentredText) {
            EXPECT_EQ(32, c.x);
            EXPECT_EQ(99, c.width);
            EXPECT_FALSE(c.text.empty());
            // Collects the y of each centred line in template order.
            lineHeights.push_back(c.y);
        }
        if (c.id == 1) {
            EXPECT_EQ(61, c.x);
            EXPECT_EQ(88, c.y);
            EXPECT_EQ(41, c.width);
            EXPECT_EQ(15, c.height);
        }
    }
    // The vertical positions of the centred text lines, top to bottom.
    EXPECT_EQ((std::vector<int>{0, 8, 24, 32, 40, 56, 63}), lineHeights);
    // The second control in the template is the title line.
    EXPECT_EQ("Nocturo!", t.controls[1].text);
}

}  // namespace
}  // namespace nocturo
