#include "app/dialogs.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/cities.h"
#include "kernel/calendar.h"
#include "kernel/textforms.h"
#include "sky/settings.h"

namespace nocturo {

AppState* dialogApp = nullptr;

namespace {

using ui::DialogItems;
using ui::DialogMessage;

// Edit texts are read as into a 39-character buffer, terminator included.
constexpr int kEditBufferSize = 39;

// ---------------------------------------------------------------- common

bool isButton(int id) { return id == ui::IDOK || id == ui::IDCANCEL; }

std::string editText(DialogItems& dialog, int id) { return dialog.itemText(id, kEditBufferSize); }

// ---------------------------------------------------------------- About

std::int16_t aboutCommand(DialogItems& dialog, const DialogMessage& message) {
    // OK (and Enter, which sends it) closes the box, and so does Escape
    // (Cancel), as every desktop box does.
    if (message.id != ui::IDOK && message.id != ui::IDCANCEL) return 0;
    dialog.endDialog(message.id);
    return 1;
}

// ---------------------------------------------------------------- View From

constexpr int kNorthPole = 201;
constexpr int kEquator = 202;
constexpr int kSouthPole = 203;
constexpr int kLatitudeEdit = 204;
constexpr int kGreenwich = 211;
constexpr int kLongitudeEdit = 212;
constexpr int kCityList = 221;
constexpr int kNoButton = 0;  // outside every radio group: clears it

// Room for a typed city name well beyond the longest in the list, so that a
// long text is never cut down to a name it is not.
constexpr int kCityTextSize = 256;

std::string trimmedBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A new place typed or stepped to is no city: the list shows no choice and
// no name typed there is left behind.
void clearCityChoice(DialogItems& dialog) {
    if (dialogSettings.cityName[0] != '\0') dialog.comboSelectData(kCityList, -1);
    if (!dialog.itemText(kCityList, kCityTextSize).empty()) dialog.setItemText(kCityList, "");
}

void applyLatitude(DialogItems& dialog, Angle latitude) {
    ViewSettings& s = dialogSettings;
    const double degrees = latitude.signedArcSeconds() / 3600.0;
    int button = kNoButton;
    if (degrees >= 90.0) {
        latitude = Angle90;
        button = kNorthPole;
    } else if (degrees == 0.0) {
        button = kEquator;
    } else if (degrees <= -90.0) {
        latitude = AngleMinus90;
        button = kSouthPole;
    }
    dialog.checkRadioButton(kNorthPole, kSouthPole, button);
    dialog.setItemText(kLatitudeEdit, formatSignedDegreesMinutes(latitude, "SN"));

    if (latitude.arcSeconds == s.location.first.arcSeconds) return;
    clearCityChoice(dialog);
    AnglePair place{latitude, s.location.second};
    place.foldOverPole();
    s.location = place;
    s.cityName[0] = '\0';
    deriveDeclinationCutoff(s);
}

void applyLongitude(DialogItems& dialog, Angle longitude) {
    ViewSettings& s = dialogSettings;
    dialog.checkDlgButton(kGreenwich, longitude.arcSeconds == 0);
    dialog.setItemText(kLongitudeEdit, formatSignedDegreesMinutes(longitude, "WE"));

    if (longitude.arcSeconds == s.location.second.arcSeconds) return;
    clearCityChoice(dialog);
    s.timeZone = zoneOfLongitude(longitude);
    AnglePair place{s.location.first, longitude};
    place.foldOverPole();
    s.location = place;
    s.cityName[0] = '\0';
    derivePlaceTimes(s);
}

void chooseCity(DialogItems& dialog) {
    if (dialogApp == nullptr) return;
    const int i = dialog.comboSelectedData(kCityList);
    if (i < 0 || i >= kCityCount) return;
    ViewSettings& s = dialogSettings;
    copyCityIntoSettings(dialogApp->cities[static_cast<std::size_t>(i)], s);
    deriveDeclinationCutoff(s);
    derivePlaceTimes(s);
    // The values now match, so these only show them.
    applyLatitude(dialog, s.location.first);
    applyLongitude(dialog, s.location.second);
}

std::string unknownCityMessage(const std::string& typed) {
    std::string shown = typed.size() > 40 ? typed.substr(0, 40) + "..." : typed;
    std::string text = "\"" + shown + "\" is not in the city list.";
    std::vector<RankedCityName> ranked;
    if (dialogApp != nullptr) ranked = rankCityNames(dialogApp->cities, typed);
    // At most three, and none much farther than the nearest.
    std::size_t count = 0;
    while (count < 3 && count < ranked.size() && ranked[count].score <= ranked[0].score + 1) ++count;
    if (count > 0) {
        text += count == 1 ? " The nearest name is " : " The nearest names are ";
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text += i + 1 == count ? " and " : ", ";
            text += ranked[i].name;
        }
        text += ".";
    }
    text += "\n\nChoose a city from the list, or clear the name and type the place's "
            "latitude and longitude.";
    return text;
}

// The name in the city box. A name of the list (in any case) chooses that
// city; any other is left as typed, never taken for a city it is not. False
// for such a name; with tell, the user is told so.
bool takeTypedCity(DialogItems& dialog, bool tell) {
    const std::string typed = trimmedBlanks(dialog.itemText(kCityList, kCityTextSize));
    if (typed.empty()) return true;
    const int i = dialogApp != nullptr ? findCity(dialogApp->cities, typed) : -1;
    if (i >= 0) {
        const CityRecord& city = dialogApp->cities[static_cast<std::size_t>(i)];
        const std::string name(city.name, strnlen(city.name, kCityNameSize));
        if (dialog.comboSelectedData(kCityList) != i ||
            std::strncmp(dialogSettings.cityName, city.name, kCityNameSize) != 0) {
            dialog.comboSelectData(kCityList, i);
            chooseCity(dialog);
        }
        if (dialog.itemText(kCityList, kCityTextSize) != name) dialog.setItemText(kCityList, name);
        return true;
    }
    if (tell) dialog.messageBox("No such city", unknownCityMessage(typed));
    return false;
}

void initViewFrom(DialogItems& dialog) {
    const ViewSettings& s = dialogSettings;
    int chosen = -1;
    if (dialogApp != nullptr) {
        for (int i = 0; i < kCityCount; ++i) {
            const CityRecord& city = dialogApp->cities[static_cast<std::size_t>(i)];
            // A record the reader never filled has no name: not a choice.
            if (city.name[0] == '\0') continue;
            dialog.comboAddString(kCityList, city.name, i);
            if (std::strncmp(city.name, s.cityName, kCityNameSize) == 0) chosen = i;
        }
    }
    dialog.comboSelectData(kCityList, chosen);
    const Angle latitude = s.location.first;
    const Angle longitude = s.location.second;
    applyLatitude(dialog, latitude);
    applyLongitude(dialog, longitude);
}

std::int16_t viewFromCommand(DialogItems& dialog, const DialogMessage& message) {
    switch (message.id) {
        case ui::IDOK:
            // A name that is not in the list keeps the dialog open.
            if (takeTypedCity(dialog, true)) dialog.endDialog(message.id);
            return 1;
        case ui::IDCANCEL:
            dialog.endDialog(message.id);
            return 1;
        case kNorthPole:
            applyLatitude(dialog, Angle90);
            return 1;
        case kEquator:
            applyLatitude(dialog, Angle0);
            return 1;
        case kSouthPole:
            applyLatitude(dialog, AngleMinus90);
            return 1;
        case kGreenwich:
            applyLongitude(dialog, Angle0);
            return 1;
        case kLatitudeEdit: {
            if (message.code != ui::EN_KILLFOCUS) return 0;
            Angle latitude;
            parseSignedDegreesMinutes(latitude, editText(dialog, kLatitudeEdit), 'S');
            applyLatitude(dialog, latitude);
            return 1;
        }
        case kLongitudeEdit: {
            if (message.code != ui::EN_KILLFOCUS) return 0;
            Angle longitude;
            parseSignedDegreesMinutes(longitude, editText(dialog, kLongitudeEdit), 'W');
            applyLongitude(dialog, longitude);
            return 1;
        }
        case kCityList:
            if (message.code == ui::CBN_KILLFOCUS) {
                takeTypedCity(dialog, false);
                return 1;
            }
            if (message.code != ui::CBN_SELCHANGE) return 0;
            chooseCity(dialog);
            return 1;
        default:
            return 0;
    }
}

std::int16_t viewFromVScroll(DialogItems& dialog, const DialogMessage& message) {
    const Angle latitude = dialogSettings.location.first;
    if (message.code == ui::SB_LINEUP) {
        applyLatitude(dialog, latitude + Angle5);
        return 1;
    }
    if (message.code == ui::SB_LINEDOWN) {
        applyLatitude(dialog, latitude - Angle5);
        return 1;
    }
    return 0;
}

std::int16_t viewFromHScroll(DialogItems& dialog, const DialogMessage& message) {
    const Angle longitude = dialogSettings.location.second;
    if (message.code == ui::SB_LINELEFT) {
        applyLongitude(dialog, longitude - Angle5);
        return 1;
    }
    if (message.code == ui::SB_LINERIGHT) {
        applyLongitude(dialog, longitude + Angle5);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- View At

constexpr int kDateEdit = 401;
constexpr int kDateArrows = 402;
constexpr int kTimeEdit = 411;
constexpr int kTimeArrows = 412;
constexpr int kLocalTime = 413;
constexpr int kGreenwichTime = 414;
constexpr int kDaylightSaving = 415;
constexpr int kNow = 416;

DateTime shownInstant() {
    const ViewSettings& s = dialogSettings;
    return s.timeShownAsGmt != 0 ? s.gmtInstant : s.localInstant;
}

// A date holds 16-bit years: an instant carried beyond them (by the arrows,
// or by a month typed as 99) stops at the first or last day a date can show,
// so that the date shown is always the day the sky is drawn for.
DateTime withinShownYears(DateTime instant) {
    static const double first = dayNumberFromDate(INT16_MIN, 1, 1);
    static const double last = dayNumberFromDate(INT16_MAX, 12, 31);
    if (instant.dayNumber < first) instant.dayNumber = first;
    if (instant.dayNumber > last) instant.dayNumber = last;
    return instant;
}

// Shows the instant and brings the other three time fields into agreement.
void refreshInstant(DialogItems& dialog, const DateTime& requested) {
    ViewSettings& s = dialogSettings;
    const DateTime instant = withinShownYears(requested);
    dialog.setItemText(kTimeEdit, formatTimeOfDay(instant.timeOfDay));
    dialog.setItemText(kDateEdit, formatDate(instant));
    if (s.timeShownAsGmt != 0) {
        s.gmtInstant = instant;
        deriveFromGmtInstant(s);
    } else {
        s.localInstant = instant;
        deriveFromLocalInstant(s);
    }
}

void showTimeMode(DialogItems& dialog) {
    const ViewSettings& s = dialogSettings;
    if (s.timeShownAsGmt != 0) {
        dialog.checkDlgButton(kGreenwichTime, true);
        dialog.checkDlgButton(kLocalTime, false);
        // The stored flag keeps its value and still applies.
        dialog.checkDlgButton(kDaylightSaving, false);
        dialog.enableItem(kDaylightSaving, false);
    } else {
        dialog.checkDlgButton(kLocalTime, true);
        dialog.checkDlgButton(kGreenwichTime, false);
        dialog.checkDlgButton(kDaylightSaving, s.daylightSaving != 0);
        dialog.enableItem(kDaylightSaving, true);
    }
    refreshInstant(dialog, shownInstant());
}

void toggleDaylightSaving(DialogItems& dialog) {
    ViewSettings& s = dialogSettings;
    s.daylightSaving = s.daylightSaving != 0 ? 0 : 1;
    // The Greenwich instant stays; local time moves by the hour.
    const double hours = s.localInstant.timeOfDay.arcSeconds * kHoursPerArcSecond;
    setHours(s.localInstant, s.daylightSaving != 0 ? hours + 1.0 : hours - 1.0);
    refreshInstant(dialog, shownInstant());
}

std::int16_t viewAtCommand(DialogItems& dialog, const DialogMessage& message) {
    ViewSettings& s = dialogSettings;
    DateTime instant = shownInstant();
    switch (message.id) {
        case ui::IDOK:
        case ui::IDCANCEL:
            dialog.endDialog(message.id);
            return 1;
        case kDateEdit:
            if (message.code != ui::EN_KILLFOCUS) return 0;
            parseDate(instant.dayNumber, editText(dialog, kDateEdit));
            refreshInstant(dialog, instant);
            return 1;
        case kTimeEdit:
            if (message.code != ui::EN_KILLFOCUS) return 0;
            parseTimeOfDay(instant.timeOfDay, editText(dialog, kTimeEdit));
            refreshInstant(dialog, instant);
            return 1;
        case kLocalTime:
            if (s.timeShownAsGmt != 0) {
                s.timeShownAsGmt = 0;
                showTimeMode(dialog);
            }
            return 1;
        case kGreenwichTime:
            if (s.timeShownAsGmt == 0) {
                s.timeShownAsGmt = 1;
                showTimeMode(dialog);
            }
            return 1;
        case kDaylightSaving:
            toggleDaylightSaving(dialog);
            return 1;
        case kNow: {
            // The clock's true instant, shown in the mode and zone of the dialog.
            ViewSettings now = s;
            setToClockInstant(now);
            refreshInstant(dialog, s.timeShownAsGmt != 0 ? now.gmtInstant : now.localInstant);
            return 1;
        }
        default:
            return 0;
    }
}

std::int16_t viewAtVScroll(DialogItems& dialog, const DialogMessage& message) {
    if (message.code != ui::SB_LINEUP && message.code != ui::SB_LINEDOWN) return 0;
    const bool up = message.code == ui::SB_LINEUP;
    DateTime instant = shownInstant();
    if (message.id == kDateArrows) {
        instant.dayNumber += up ? 1.0 : -1.0;
    } else if (message.id == kTimeArrows) {
        const double hours = instant.timeOfDay.arcSeconds * kHoursPerArcSecond;
        const double step = Angle15.arcSeconds * kHoursPerArcSecond;
        setHours(instant, up ? hours + step : hours - step);
    } else {
        return 0;
    }
    refreshInstant(dialog, instant);
    return 1;
}

// ---------------------------------------------------------------- View Towards

constexpr int kNorth = 301;
constexpr int kEast = 302;
constexpr int kSouth = 303;
constexpr int kWest = 304;
constexpr int kAzimuthEdit = 305;
constexpr int kHorizon = 311;
constexpr int kZenith = 312;

void showAzimuth(DialogItems& dialog, const Angle& azimuth) {
    int button = kNoButton;
    if (azimuth.arcSeconds == Angle0.arcSeconds) {
        button = kNorth;
    } else if (azimuth.arcSeconds == Angle90.arcSeconds) {
        button = kEast;
    } else if (azimuth.arcSeconds == Angle180.arcSeconds) {
        button = kSouth;
    } else if (azimuth.arcSeconds == Angle270.arcSeconds) {
        button = kWest;
    }
    dialog.checkRadioButton(kNorth, kWest, button);
    dialog.setItemText(kAzimuthEdit, formatDegreesMinutes(azimuth));
    dialogSettings.viewAzimuth = azimuth;
}

void initViewTowards(DialogItems& dialog) {
    const Angle azimuth = dialogSettings.viewAzimuth;
    showAzimuth(dialog, azimuth);
    dialog.checkRadioButton(kHorizon, kZenith,
                            dialogSettings.horizonProjection != 0 ? kHorizon : kZenith);
}

std::int16_t viewTowardsCommand(DialogItems& dialog, const DialogMessage& message) {
    ViewSettings& s = dialogSettings;
    switch (message.id) {
        case ui::IDOK:
        case ui::IDCANCEL:
            dialog.endDialog(message.id);
            return 1;
        case kNorth:
            showAzimuth(dialog, Angle0);
            return 1;
        case kEast:
            showAzimuth(dialog, Angle90);
            return 1;
        case kSouth:
            showAzimuth(dialog, Angle180);
            return 1;
        case kWest:
            showAzimuth(dialog, Angle270);
            return 1;
        case kAzimuthEdit: {
            if (message.code != ui::EN_KILLFOCUS) return 0;
            parseDegreesMinutes(s.viewAzimuth, editText(dialog, kAzimuthEdit));
            const Angle azimuth = s.viewAzimuth;
            showAzimuth(dialog, azimuth);
            return 1;
        }
        case kHorizon:
        case kZenith:
            dialog.checkRadioButton(kHorizon, kZenith, message.id);
            s.horizonProjection = message.id == kHorizon ? 1 : 0;
            return 1;
        default:
            return 0;
    }
}

std::int16_t viewTowardsHScroll(DialogItems& dialog, const DialogMessage& message) {
    const Angle azimuth = dialogSettings.viewAzimuth;
    if (message.code == ui::SB_LINELEFT) {
        showAzimuth(dialog, azimuth - Angle5);
        return 1;
    }
    if (message.code == ui::SB_LINERIGHT) {
        showAzimuth(dialog, azimuth + Angle5);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- Brightness

constexpr int kMagnitudeEdit = 602;
constexpr int kMagnitudeArrows = 604;
constexpr int kPercentEdit = 606;
constexpr int kPercentArrows = 608;

void showLimitingMagnitude(DialogItems& dialog, double x) {
    if (x > 5.0) {
        x = 5.0;
    } else if (x < -1.5) {
        x = -1.5;
    }
    if (x == 0.0) x = 0.0;  // a typed "-0" reads as plain 0
    dialog.setItemText(kMagnitudeEdit, formatTwoDecimals(x));
    dialogSettings.limitingMagnitude = x;
}

void showPercentBright(DialogItems& dialog, double x) {
    if (x > 100.0) {
        x = 100.0;
    } else if (x < 0.0) {
        x = 0.0;
    }
    if (x == 0.0) x = 0.0;
    dialog.setItemText(kPercentEdit, formatTwoDecimals(x) + "%");
    dialogSettings.percentBright = x;
}

void initBrightness(DialogItems& dialog) {
    showLimitingMagnitude(dialog, dialogSettings.limitingMagnitude);
    showPercentBright(dialog, dialogSettings.percentBright);
}

std::int16_t brightnessCommand(DialogItems& dialog, const DialogMessage& message) {
    ViewSettings& s = dialogSettings;
    if (isButton(message.id)) {
        dialog.endDialog(message.id);
        return 1;
    }
    if (message.code != ui::EN_KILLFOCUS) return 0;
    if (message.id == kMagnitudeEdit) {
        scanLeadingBound(editText(dialog, kMagnitudeEdit), s.limitingMagnitude);
        showLimitingMagnitude(dialog, s.limitingMagnitude);
        return 1;
    }
    if (message.id == kPercentEdit) {
        scanLeadingBound(editText(dialog, kPercentEdit), s.percentBright);
        showPercentBright(dialog, s.percentBright);
        return 1;
    }
    return 0;
}

std::int16_t brightnessVScroll(DialogItems& dialog, const DialogMessage& message) {
    const ViewSettings& s = dialogSettings;
    if (message.code != ui::SB_LINEUP && message.code != ui::SB_LINEDOWN) return 0;
    const bool up = message.code == ui::SB_LINEUP;
    if (message.id == kMagnitudeArrows) {
        showLimitingMagnitude(dialog, up ? s.limitingMagnitude + 0.1 : s.limitingMagnitude - 0.1);
        return 1;
    }
    if (message.id == kPercentArrows) {
        showPercentBright(dialog, up ? s.percentBright + 1.0 : s.percentBright - 1.0);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- Animate

constexpr int kByHour = 801;
constexpr int kStopAnimation = 804;

// The dialog's radio buttons, in control order 801 to 804.
constexpr AnimationMode kModeOfButton[] = {AnimationMode::byHour, AnimationMode::bySiderealDay,
                                           AnimationMode::byCivilDay, AnimationMode::stopped};

// The button of a mode; real time (chosen from the Animate menu) has none,
// so no button is checked and OK without a choice keeps it.
int buttonOfMode(AnimationMode mode) {
    for (int i = 0; i < 4; ++i) {
        if (kModeOfButton[i] == mode) return kByHour + i;
    }
    return 0;
}

std::int16_t animateCommand(DialogItems& dialog, const DialogMessage& message) {
    if (isButton(message.id)) {
        dialog.endDialog(message.id);
        return 1;
    }
    if (message.id < kByHour || message.id > kStopAnimation) return 0;
    dialogSettings.animationMode = kModeOfButton[message.id - kByHour];
    dialog.checkRadioButton(kByHour, kStopAnimation, message.id);
    return 1;
}

// The "C" locale, made once: the numbers typed into the dialogs always use '.'.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

bool scanLeadingNumber(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const locale_t c = cLocale();
    const double v = c != static_cast<locale_t>(nullptr) ? strtod_l(begin, &end, c)
                                                         : std::strtod(begin, &end);
    if (end == begin) return false;
    // Not a magnitude or a share: leave the value as it was.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

bool scanLeadingBound(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const locale_t c = cLocale();
    const double v = c != static_cast<locale_t>(nullptr) ? strtod_l(begin, &end, c)
                                                         : std::strtod(begin, &end);
    if (end == begin || std::isnan(v)) return false;
    value = v;
    return true;
}

std::string formatTwoDecimals(double x) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) return "0.00";
    return std::string(buffer, result.ptr);
}

std::int16_t ABOUTDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message) {
    switch (message.message) {
        case ui::WM_INITDIALOG:
            return 1;
        case ui::WM_COMMAND:
            return aboutCommand(dialog, message);
        default:
            return 0;
    }
}

std::int16_t VIEWFROMDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message) {
    switch (message.message) {
        case ui::WM_INITDIALOG:
            initViewFrom(dialog);
            return 1;
        case ui::WM_COMMAND:
            return viewFromCommand(dialog, message);
        case ui::WM_VSCROLL:
            return viewFromVScroll(dialog, message);
        case ui::WM_HSCROLL:
            return viewFromHScroll(dialog, message);
        default:
            return 0;
    }
}

std::int16_t VIEWATDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message) {
    switch (message.message) {
        case ui::WM_INITDIALOG:
            showTimeMode(dialog);
            return 1;
        case ui::WM_COMMAND:
            return viewAtCommand(dialog, message);
        case ui::WM_VSCROLL:
            return viewAtVScroll(dialog, message);
        default:
            return 0;
    }
}

std::int16_t VIEWTOWARDSDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message) {
    switch (message.message) {
        case ui::WM_INITDIALOG:
            initViewTowards(dialog);
            return 1;
        case ui::WM_COMMAND:
            return viewTowardsCommand(dialog, message);
        case ui::WM_HSCROLL:
            return viewTowardsHScroll(dialog, message);
        default:
            return 0;
    }
}

std::int16_t BRIGHTNESSDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message) {
    switch (message.message) {
        case ui::WM_INITDIALOG:
            initBrightness(dialog);
            return 1;
        case ui::WM_COMMAND:
            return brightnessCommand(dialog, message);
        case ui::WM_VSCROLL:
            return brightnessVScroll(dialog, message);
        default:
            return 0;
    }
}

std::int16_t ANIMATEDLGPROC(ui::DialogItems& dialog, const ui::DialogMessage& message) {
    switch (message.message) {
        case ui::WM_INITDIALOG:
            dialog.checkRadioButton(kByHour, kStopAnimation,
                                    buttonOfMode(dialogSettings.animationMode));
            return 1;
        case ui::WM_COMMAND:
            return animateCommand(dialog, message);
        default:
            return 0;
    }
}

}  // namespace nocturo
