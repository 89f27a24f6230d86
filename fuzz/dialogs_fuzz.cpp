// The setting dialogs as a user plays with them: any text typed into any
// edit, any button, arrow or city, in any order. After every message the
// working settings stay consistent and each edit shows what is stored.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "app/dialogs.h"
#include "catalog/cities.h"
#include "fuzz_support.h"
#include "kernel/textforms.h"
#include "platform/ui/dialogitems.h"
#include "sky/settings.h"
#include "sky/sky_invariants.h"

using namespace nocturo;
using fuzzsupport::fault;

namespace {

// The items of one dialog, held in maps; edits hold what a 39-character
// buffer returns, as the real dialog does.
class Items : public ui::DialogItems {
public:
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::vector<int> combo;
    std::vector<std::string> names;  // beside combo
    int selection = -1;
    bool ended = false;
    int endResult = 0;
    int messages = 0;

    void setItemText(int id, const std::string& text) override { texts[id] = text; }
    std::string itemText(int id, int maxCount) override {
        std::string t = texts[id];
        if (maxCount <= 0) return "";
        if (t.size() > static_cast<std::size_t>(maxCount - 1)) t.resize(static_cast<std::size_t>(maxCount - 1));
        return t;
    }
    void checkRadioButton(int firstId, int lastId, int checkId) override {
        for (int id = firstId; id <= lastId; ++id) checks[id] = id == checkId;
    }
    void checkDlgButton(int id, bool checked) override { checks[id] = checked; }
    bool isDlgButtonChecked(int id) override { return checks[id]; }
    void enableItem(int, bool) override {}
    void comboAddString(int, const std::string& text, int data) override {
        combo.push_back(data);
        names.push_back(text);
    }
    // The text field shows the choice, or nothing, as the real one does.
    void comboSelectData(int id, int data) override {
        selection = -1;
        texts[id].clear();
        for (std::size_t i = 0; i < combo.size(); ++i) {
            if (combo[i] == data) {
                selection = data;
                texts[id] = names[i];
            }
        }
    }
    int comboSelectedData(int) override { return selection; }
    void messageBox(const std::string&, const std::string& text) override {
        if (text.empty()) fault("an empty message");
        ++messages;
    }
    void endDialog(int result) override {
        ended = true;
        endResult = result;
    }
};

AppState& shippedApp() {
    static AppState app = [] {
        AppState a;
        if (!loadCityList(std::string(NOCTURO_SOURCE_DATADIR) + "/cities.dat", a.cities)) {
            fault("cannot read the shipped cities.dat");
        }
        return a;
    }();
    return app;
}

std::int32_t circularDistance(std::int32_t a, std::int32_t b) {
    std::int32_t d = (a - b) % kFullTurn;
    if (d < 0) d += kFullTurn;
    return d > kHalfTurn ? kFullTurn - d : d;
}

struct DialogKind {
    ui::DialogProcedure procedure;
    std::vector<int> edits;
    std::vector<int> buttons;
    std::vector<std::pair<int, int>> scrolls;  // message, id
};

const DialogKind kDialogs[] = {
    {VIEWFROMDLGPROC, {204, 212}, {1, 2, 201, 202, 203, 211, 221, 299},
     {{ui::WM_VSCROLL, 205}, {ui::WM_HSCROLL, 213}}},
    {VIEWATDLGPROC, {401, 411}, {1, 2, 413, 414, 415, 499},
     {{ui::WM_VSCROLL, 402}, {ui::WM_VSCROLL, 412}}},
    {VIEWTOWARDSDLGPROC, {305}, {1, 2, 301, 302, 303, 304, 311, 312, 399}, {{ui::WM_HSCROLL, 306}}},
    {BRIGHTNESSDLGPROC, {602, 606}, {1, 2, 699}, {{ui::WM_VSCROLL, 604}, {ui::WM_VSCROLL, 608}}},
    {ANIMATEDLGPROC, {}, {1, 2, 801, 802, 803, 804, 805, 800}, {}},
    {ABOUTDLGPROC, {}, {1, 2}, {}},
};

double parsedNumber(const std::string& text) {
    double v = 0.0;
    scanLeadingNumber(text, v);
    return v;
}

// What a user would see broken: an edit that shows another value than the
// one kept, or settings whose parts disagree.
void checkSettings(const Items& items, int kind) {
    const ViewSettings& s = dialogSettings;
    const std::string place = skycheck::checkDerivedFields(s);
    if (!place.empty()) fault(place);
    const std::int32_t lat = s.location.first.signedArcSeconds();
    if (lat < -kQuarterTurn || lat > kQuarterTurn) fault("latitude beyond a pole");
    for (const Angle* a : {&s.location.first, &s.location.second, &s.viewAzimuth, &s.gmtInstant.timeOfDay,
                           &s.localInstant.timeOfDay, &s.declinationCutoff}) {
        if (a->arcSeconds < 0 || a->arcSeconds >= kFullTurn) fault("an angle off the circle");
    }
    ViewSettings cut = s;
    deriveDeclinationCutoff(cut);
    if (cut.declinationCutoff.arcSeconds != s.declinationCutoff.arcSeconds) fault("stale declination cutoff");
    if (!std::isfinite(s.timeZone) || !std::isfinite(s.gmtInstant.dayNumber)) fault("instant not finite");
    if (strnlen(s.cityName, kCityNameSize) >= static_cast<std::size_t>(kCityNameSize)) fault("city name not terminated");
    if (!(s.limitingMagnitude >= -1.5 && s.limitingMagnitude <= 5.0)) fault("limiting magnitude out of range");
    if (!(s.percentBright >= 0.0 && s.percentBright <= 100.0)) fault("bright share out of range");
    if (s.animationMode < kAnimateStopped || s.animationMode > kAnimateRealTime) fault("unknown animation mode");

    auto text = [&](int id) {
        const auto it = items.texts.find(id);
        return it == items.texts.end() ? std::string() : it->second;
    };
    switch (kind) {
        case 0: {  // View From: the edits show the place kept
            Angle lat2;
            parseSignedDegreesMinutes(lat2, text(204), 'S');
            Angle lon2;
            parseSignedDegreesMinutes(lon2, text(212), 'W');
            if (circularDistance(lat2.arcSeconds, s.location.first.arcSeconds) > 4 ||
                circularDistance(lon2.arcSeconds, s.location.second.arcSeconds) > 4) {
                fault("View From shows \"" + text(204) + "\" \"" + text(212) + "\" for another place");
            }
            break;
        }
        case 1: {  // View At: the edits show the instant kept
            const DateTime& shown = s.timeShownAsGmt != 0 ? s.gmtInstant : s.localInstant;
            double day = 0.0;
            parseDate(day, text(401));
            Angle time;
            parseTimeOfDay(time, text(411));
            if (day != shown.dayNumber) {
                fault("View At shows the date \"" + text(401) + "\" for day number " +
                      std::to_string(shown.dayNumber));
            }
            if (circularDistance(time.arcSeconds, shown.timeOfDay.arcSeconds) > 8) {
                fault("View At shows the time \"" + text(411) + "\" for another time");
            }
            break;
        }
        case 2: {
            Angle az;
            parseDegreesMinutes(az, text(305));
            if (circularDistance(az.arcSeconds, s.viewAzimuth.arcSeconds) > 4) {
                fault("View Towards shows \"" + text(305) + "\" for another azimuth");
            }
            break;
        }
        case 3:
            if (std::fabs(parsedNumber(text(602)) - s.limitingMagnitude) > 0.0051 ||
                std::fabs(parsedNumber(text(606)) - s.percentBright) > 0.0051) {
                fault("Brightness shows \"" + text(602) + "\" \"" + text(606) + "\" for other values");
            }
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    AppState& app = shippedApp();
    dialogApp = in.ConsumeIntegralInRange<int>(0, 15) == 0 ? nullptr : &app;
    const int kind = in.ConsumeIntegralInRange<int>(0, 5);
    const DialogKind& d = kDialogs[kind];

    // Settings as a session may have left them.
    ViewSettings s;
    if (in.ConsumeBool()) copyCityIntoSettings(app.cities[in.ConsumeIntegralInRange<std::size_t>(0, kCityCount - 1)], s);
    s.location.first.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(-kQuarterTurn, kQuarterTurn));
    s.location.second.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));
    s.location.foldOverPole();
    s.localInstant.dayNumber = dayNumberFromDate(in.ConsumeIntegralInRange<std::int16_t>(-999, 3000),
                                                 in.ConsumeIntegralInRange<std::int16_t>(1, 12),
                                                 in.ConsumeIntegralInRange<std::int16_t>(1, 28));
    s.localInstant.timeOfDay.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));
    s.daylightSaving = in.ConsumeBool() ? 1 : 0;
    s.timeShownAsGmt = in.ConsumeBool() ? 1 : 0;
    s.gmtPrimary = in.ConsumeBool() ? 1 : 0;
    s.viewAzimuth.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));
    s.limitingMagnitude = std::round(in.ConsumeFloatingPointInRange(-1.5, 5.0) * 100.0) / 100.0;
    s.percentBright = std::round(in.ConsumeFloatingPointInRange(0.0, 100.0) * 100.0) / 100.0;
    s.animationMode = static_cast<AnimationMode>(in.ConsumeIntegralInRange<int>(0, 4));
    deriveDeclinationCutoff(s);
    deriveFromLocalInstant(s);
    dialogSettings = s;

    Items items;
    d.procedure(items, ui::DialogMessage{ui::WM_INITDIALOG, 0, 0});
    checkSettings(items, kind);
    for (int step = 0; step < 24 && in.remaining_bytes() > 0 && !items.ended; ++step) {
        ui::DialogMessage m;
        switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0:
            case 1: {  // typing into an edit, then leaving it
                if (kind == 0 && in.ConsumeBool()) {
                    // A city name typed, as it is, changed a little, or anything.
                    std::string typed = in.ConsumeRandomLengthString(40);
                    if (in.ConsumeBool()) {
                        const CityRecord& c =
                            app.cities[in.ConsumeIntegralInRange<std::size_t>(0, kCityCount - 1)];
                        typed = std::string(c.name) + typed.substr(0, in.ConsumeIntegralInRange<std::size_t>(0, 2));
                        if (!typed.empty() && in.ConsumeBool()) typed[0] = static_cast<char>(typed[0] ^ 0x20);
                    }
                    items.texts[221] = typed;
                    m = {ui::WM_COMMAND, 221, ui::CBN_KILLFOCUS};
                    break;
                }
                if (d.edits.empty()) continue;
                const int id = d.edits[in.ConsumeIntegralInRange<std::size_t>(0, d.edits.size() - 1)];
                items.texts[id] = in.ConsumeRandomLengthString(60);
                m = {ui::WM_COMMAND, id, ui::EN_KILLFOCUS};
                break;
            }
            case 2: {  // a button, a radio button, a check box or the city list
                const int id = d.buttons[in.ConsumeIntegralInRange<std::size_t>(0, d.buttons.size() - 1)];
                int code = ui::BN_CLICKED;
                if (id == 221) {
                    code = ui::CBN_SELCHANGE;
                    items.selection = in.ConsumeIntegralInRange<int>(-1, kCityCount);
                    // Choosing from the list shows the name chosen.
                    for (std::size_t i = 0; i < items.combo.size(); ++i) {
                        if (items.combo[i] == items.selection) items.texts[221] = items.names[i];
                    }
                }
                if (id == 415) items.checks[id] = !items.checks[id];
                m = {ui::WM_COMMAND, id, code};
                break;
            }
            case 3: {  // an arrow
                if (d.scrolls.empty()) continue;
                const auto& sc = d.scrolls[in.ConsumeIntegralInRange<std::size_t>(0, d.scrolls.size() - 1)];
                m = {sc.first, sc.second, in.ConsumeIntegralInRange<int>(0, 8)};
                break;
            }
            default:  // anything at all
                m = {in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()};
                break;
        }
        d.procedure(items, m);
        checkSettings(items, kind);
        if (kind == 0 && dialogApp != nullptr) {
            // A name of the list is the city chosen; View From never ends with
            // a name that is not.
            std::string typed = items.texts[221];
            while (!typed.empty() && (typed.back() == ' ' || typed.back() == '\t')) typed.pop_back();
            while (!typed.empty() && (typed.front() == ' ' || typed.front() == '\t')) typed.erase(0, 1);
            const int city = findCity(app.cities, typed);
            const bool read = m.id == 221 && m.message == ui::WM_COMMAND &&
                              (m.code == ui::CBN_KILLFOCUS || m.code == ui::CBN_SELCHANGE);
            if (!typed.empty() && city >= 0 && (read || items.endResult == ui::IDOK) &&
                std::strncmp(dialogSettings.cityName, app.cities[static_cast<std::size_t>(city)].name,
                             kCityNameSize) != 0) {
                fault("the city \"" + typed + "\" typed, another kept: \"" + dialogSettings.cityName + "\"");
            }
            if (items.ended && items.endResult == ui::IDOK && !typed.empty() && city < 0) {
                fault("View From ended with \"" + typed + "\", a name not in the list");
            }
        }
    }
    return 0;
}
