// The city list reader on any text: a clear refusal that leaves the list as
// it was, or a sorted list whose every name is found again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/cities.h"
#include "fuzz_support.h"
#include "sky/settings.h"

using namespace nocturo;
using fuzzsupport::fault;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzsupport::writeScratch("cities.dat", data, size);

    CityList list{};
    std::strcpy(list[7].name, "Sentinel");
    list[7].timeZone = 42.0;
    const LoadResult r = loadCityList(path, list);
    if (!r.ok) {
        if (r.message.empty() || r.message.find(path) == std::string::npos) {
            fault("a refusal that does not name the file: \"" + r.message + "\"");
        }
        if (std::strcmp(list[7].name, "Sentinel") != 0 || list[7].timeZone != 42.0 || list[0].name[0] != '\0') {
            fault("a refused file changed the list");
        }
        return 0;
    }
    for (int i = 0; i < kCityCount; ++i) {
        const CityRecord& city = list[static_cast<std::size_t>(i)];
        if (strnlen(city.name, kCityNameSize) >= static_cast<std::size_t>(kCityNameSize)) fault("name not terminated");
        if (city.name[0] == '\0') fault("empty name");
        if (!std::isfinite(city.timeZone)) fault("time zone not finite");
        const std::int32_t lat = city.location.first.signedArcSeconds();
        if (lat < -kQuarterTurn || lat > kQuarterTurn) fault("latitude beyond a pole");
        if (city.location.second.arcSeconds < 0 || city.location.second.arcSeconds >= kFullTurn) {
            fault("longitude off the circle");
        }
        if (i > 0 && compareCityNames(list[static_cast<std::size_t>(i - 1)].name, city.name) >= 0) {
            fault("names out of order");
        }
        // Each name leads back to its own record, in any case.
        std::string upper = city.name;
        for (char& c : upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        if (findCity(list, upper) != i) fault("\"" + upper + "\" is not found as record " + std::to_string(i));
        // A chosen city becomes the settings' place with a terminated name.
        ViewSettings s;
        copyCityIntoSettings(city, s);
        if (strnlen(s.cityName, kCityNameSize) >= static_cast<std::size_t>(kCityNameSize)) fault("settings name not terminated");
        deriveDeclinationCutoff(s);
        deriveFromLocalInstant(s);
        if (!std::isfinite(s.gmtInstant.dayNumber) && std::isfinite(s.localInstant.dayNumber)) {
            // Any finite zone gives some finite instant.
            fault("zone " + std::to_string(city.timeZone) + " gives no instant");
        }
    }
    return 0;
}
