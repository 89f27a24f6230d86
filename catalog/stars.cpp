#include "catalog/stars.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "catalog/constellations.h"
#include "catalog/textscan.h"

namespace nocturo {

namespace {

constexpr std::size_t kFileBytes = static_cast<std::size_t>(kStarCount) * kStarRecordBytes;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

float floatAt(const unsigned char* p) {
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) |
                               static_cast<std::uint32_t>(p[1]) << 8 |
                               static_cast<std::uint32_t>(p[2]) << 16 |
                               static_cast<std::uint32_t>(p[3]) << 24;
    return std::bit_cast<float>(bits);
}

std::string recordPrefix(const std::string& path, int index) {
    return path + ": record " + std::to_string(index + 1) + ": ";
}

}  // namespace

LoadResult loadStarCatalogue(const std::string& path, std::vector<StarRecord>& catalogue) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return LoadResult::failure("cannot open " + path + ": " + std::strerror(errno));
    }
    // One byte more than a whole catalogue tells a longer file from an exact one
    // without reading all of it.
    std::vector<unsigned char> bytes(kFileBytes + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, file.get());
        if (n == 0) break;
        got += n;
    }
    if (std::ferror(file.get())) {
        return LoadResult::failure("cannot read " + path + ": " + std::strerror(errno));
    }
    const std::string expected = std::to_string(kStarCount) + " records of " +
                                 std::to_string(kStarRecordBytes) + " bytes (" +
                                 std::to_string(kFileBytes) + " bytes)";
    if (got > kFileBytes) {
        return LoadResult::failure(path + ": the file is longer than " + expected);
    }
    if (got < kFileBytes) {
        return LoadResult::failure(path + ": the file holds " + std::to_string(got) +
                                   " bytes, " + std::to_string(got / kStarRecordBytes) +
                                   " whole records; a star catalogue is " + expected);
    }

    std::vector<StarRecord> loaded(kStarCount);
    for (int i = 0; i < kStarCount; ++i) {
        const unsigned char* p = bytes.data() + static_cast<std::size_t>(i) * kStarRecordBytes;
        StarRecord& star = loaded[i];
        star.rightAscension = floatAt(p);
        star.declination = floatAt(p + 4);
        star.magnitude = floatAt(p + 8);
        star.constellation = static_cast<std::int8_t>(p[12]);
        star.stage = static_cast<std::int8_t>(p[13]);
        // Bytes 14 to 17 are reserved and dropped.

        static const char* const fieldNames[] = {"right ascension", "declination", "magnitude"};
        const float values[] = {star.rightAscension, star.declination, star.magnitude};
        for (int f = 0; f < 3; ++f) {
            if (!std::isfinite(values[f])) {
                return LoadResult::failure(recordPrefix(path, i) + "the " + fieldNames[f] +
                                           " is not a finite number");
            }
        }
        if (star.constellation >= kConstellationCount) {
            return LoadResult::failure(recordPrefix(path, i) + "constellation index " +
                                       std::to_string(star.constellation) + " is above " +
                                       std::to_string(kConstellationCount - 1));
        }
        // The visible stars are a leading run only if no star is brighter than
        // the one before it.
        if (i > 0 && star.magnitude < loaded[i - 1].magnitude) {
            return LoadResult::failure(
                recordPrefix(path, i) + "magnitude " + textscan::formatNumber(star.magnitude) +
                " is brighter than the " + textscan::formatNumber(loaded[i - 1].magnitude) +
                " of record " + std::to_string(i) +
                "; the stars must be sorted by magnitude, brightest first");
        }
    }
    catalogue = std::move(loaded);
    return LoadResult::success();
}

std::int16_t countVisibleStars(const StarRecord* catalogue, int count, std::int16_t showStars,
                               double limitingMagnitude) {
    if (showStars == 0 || catalogue == nullptr || count <= 0) return 0;
    if (count > INT16_MAX) count = INT16_MAX;
    int lo = 0;
    int hi = count;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (static_cast<double>(catalogue[mid].magnitude) > limitingMagnitude) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    if (static_cast<double>(catalogue[0].magnitude) > limitingMagnitude) return 0;
    return static_cast<std::int16_t>(hi);
}

}  // namespace nocturo
