#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "catalog/stars.h"
#include "catalog/test_files.h"

namespace nocturo {
namespace {

using testfiles::TempFolder;

struct RawStar {
    float ra = 1.0f;
    float dec = 0.5f;
    float mag = 0.0f;
    std::int8_t constellation = 0;
    std::int8_t stage = kStageAwaitsPrecession;
    std::uint8_t reserved[4] = {0xde, 0xad, 0xbe, 0xef};
};

void putFloat(std::string& out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

std::string encode(const std::vector<RawStar>& stars) {
    std::string out;
    for (const RawStar& s : stars) {
        putFloat(out, s.ra);
        putFloat(out, s.dec);
        putFloat(out, s.mag);
        out += static_cast<char>(s.constellation);
        out += static_cast<char>(s.stage);
        for (std::uint8_t r : s.reserved) out += static_cast<char>(r);
    }
    return out;
}

// A valid catalogue: magnitudes rising from -1.46 in steps, with runs of equal
// magnitudes, every constellation index and "none".
std::vector<RawStar> syntheticStars() {
    std::vector<RawStar> stars(kStarCount);
    for (int i = 0; i < kStarCount; ++i) {
        RawStar& s = stars[i];
        s.ra = static_cast<float>(i) * 0.00385f;
        s.dec = static_cast<float>(i % 180 - 90) * 0.0174f;
        s.mag = static_cast<float>(-1.46 + (i / 3) * 0.0145);
        s.constellation = static_cast<std::int8_t>(i % 90 - 2);  // -2 ... 87
        s.stage = static_cast<std::int8_t>(i % 7);
    }
    return stars;
}

TEST(StarCatalogue, RecordLayoutRoundTrip) {
    std::vector<RawStar> stars = syntheticStars();
    stars[0] = {4.712389f, -1.5707964f, -1.46f, -1, 6, {1, 2, 3, 4}};
    stars[1] = {0.0f, 1.5707964f, -1.46f, 87, static_cast<std::int8_t>(-123), {0xff, 0xff, 0xff, 0xff}};
    stars[2] = {6.2831850f, 0.0f, -1.46f, -128, 127, {0, 0, 0, 0}};
    TempFolder dir;
    const std::string path = dir.write("stars2.dat", encode(stars));

    std::vector<StarRecord> catalogue;
    const LoadResult r = loadStarCatalogue(path, catalogue);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kStarCount));
    for (int i = 0; i < kStarCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(catalogue[i].rightAscension),
                  std::bit_cast<std::uint32_t>(stars[i].ra));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(catalogue[i].declination),
                  std::bit_cast<std::uint32_t>(stars[i].dec));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(catalogue[i].magnitude),
                  std::bit_cast<std::uint32_t>(stars[i].mag));
        EXPECT_EQ(catalogue[i].constellation, stars[i].constellation);
        EXPECT_EQ(catalogue[i].stage, stars[i].stage);
    }
    // Fields after the stage byte are not filled from the reserved bytes.
    EXPECT_EQ(catalogue[1].raOfDate, 0.0f);
    EXPECT_EQ(catalogue[1].screenX, 0);
}

struct BadStarFile {
    const char* label;
    std::string bytes;
    std::string fragment;
};

std::vector<BadStarFile> badStarFiles() {
    std::vector<BadStarFile> cases;
    const std::vector<RawStar> good = syntheticStars();
    const std::string goodBytes = encode(good);

    cases.push_back({"empty", "", "holds 0 bytes"});
    cases.push_back({"one record short",
                     goodBytes.substr(0, goodBytes.size() - kStarRecordBytes),
                     "holds 29304 bytes, 1628 whole records"});
    cases.push_back({"half a record short", goodBytes.substr(0, goodBytes.size() - 9),
                     "holds 29313 bytes"});
    cases.push_back({"one byte long", goodBytes + "x", "longer than 1629 records of 18 bytes"});
    cases.push_back({"a record long", goodBytes + goodBytes.substr(0, kStarRecordBytes),
                     "longer than"});

    auto mutated = [&](int index, auto change) {
        std::vector<RawStar> s = good;
        change(s[index]);
        return encode(s);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    cases.push_back({"NaN right ascension", mutated(4, [&](RawStar& s) { s.ra = nan; }),
                     "record 5: the right ascension is not a finite number"});
    cases.push_back({"infinite declination", mutated(0, [&](RawStar& s) { s.dec = -inf; }),
                     "record 1: the declination is not a finite number"});
    cases.push_back({"NaN magnitude", mutated(1628, [&](RawStar& s) { s.mag = nan; }),
                     "record 1629: the magnitude is not a finite number"});
    cases.push_back({"infinite last magnitude", mutated(1628, [&](RawStar& s) { s.mag = inf; }),
                     "record 1629: the magnitude is not a finite number"});
    cases.push_back({"constellation 88", mutated(9, [](RawStar& s) { s.constellation = 88; }),
                     "record 10: constellation index 88 is above 87"});
    cases.push_back({"constellation 127", mutated(9, [](RawStar& s) { s.constellation = 127; }),
                     "record 10: constellation index 127 is above 87"});
    cases.push_back({"not sorted", mutated(100, [](RawStar& s) { s.mag = -1.46f; }),
                     "record 101: magnitude -1.46 is brighter than"});
    {
        std::vector<RawStar> s = good;
        std::swap(s[1625], s[1628]);  // 1625 is one step brighter than 1626 to 1628
        cases.push_back({"faintest moved up", encode(s), "record 1629: magnitude"});
    }
    return cases;
}

TEST(StarCatalogue, BadFilesAreRefusedAndLoadNothing) {
    TempFolder dir;
    for (const BadStarFile& c : badStarFiles()) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.write(std::string(c.label) + ".dat", c.bytes);
        std::vector<StarRecord> catalogue(3);
        catalogue[1].magnitude = 42.0f;
        const LoadResult r = loadStarCatalogue(path, catalogue);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
        ASSERT_EQ(catalogue.size(), 3u);
        EXPECT_EQ(catalogue[1].magnitude, 42.0f);
    }
}

TEST(StarCatalogue, MissingOrUnreadableFile) {
    TempFolder dir;
    std::vector<StarRecord> catalogue(2);
    const std::string missing = dir.file("nowhere/stars2.dat");
    LoadResult r = loadStarCatalogue(missing, catalogue);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("cannot open " + missing), std::string::npos) << r.message;
    EXPECT_EQ(catalogue.size(), 2u);

    // A folder opens on some systems but cannot be read as a file.
    r = loadStarCatalogue(dir.path(), catalogue);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(dir.path()), std::string::npos) << r.message;
    EXPECT_EQ(catalogue.size(), 2u);
}

TEST(StarCatalogue, AcceptsEqualMagnitudesAndNegativeConstellations) {
    std::vector<RawStar> stars = syntheticStars();
    for (RawStar& s : stars) {
        s.mag = 3.0f;
        s.constellation = -100;
    }
    TempFolder dir;
    std::vector<StarRecord> catalogue;
    const LoadResult r = loadStarCatalogue(dir.write("s.dat", encode(stars)), catalogue);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(catalogue[1628].constellation, -100);
}

// ---- counting ----

std::vector<StarRecord> catalogueWithMagnitudes(const std::vector<float>& mags) {
    std::vector<StarRecord> c(mags.size());
    for (std::size_t i = 0; i < mags.size(); ++i) c[i].magnitude = mags[i];
    return c;
}

int linearCount(const std::vector<StarRecord>& c, double limit) {
    int n = 0;
    while (n < static_cast<int>(c.size()) && static_cast<double>(c[n].magnitude) <= limit) ++n;
    return n;
}

TEST(CountVisibleStars, EdgeCases) {
    const std::vector<StarRecord> c =
        catalogueWithMagnitudes({-1.46f, -0.72f, 0.0f, 0.5f, 0.5f, 0.5f, 1.25f, 2.0f, 6.5f});
    const int n = static_cast<int>(c.size());
    struct Case {
        std::int16_t show;
        double limit;
        int expected;
    } cases[] = {
        {0, 100.0, 0},     // stars switched off, whatever the limit
        {0, -1.5, 0},
        {1, -1.5, 0},      // brighter than the brightest
        {1, -1.47, 0},
        {1, -1.46f, 1},    // equal to a magnitude counts it (the float widened)
        {1, 0.5f, 6},      // a run of equal magnitudes counts whole
        {1, 0.49, 3},
        {1, 6.5, 9},       // at the faintest: all
        {1, 99.0, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "show " << k.show << " limit " << k.limit);
        EXPECT_EQ(countVisibleStars(c.data(), n, k.show, k.limit), k.expected);
    }
    EXPECT_EQ(countVisibleStars(c.data(), 0, 1, 99.0), 0);
    EXPECT_EQ(countVisibleStars(c.data(), -5, 1, 99.0), 0);
    EXPECT_EQ(countVisibleStars(nullptr, 9, 1, 99.0), 0);
    EXPECT_EQ(countVisibleStars(c.data(), 1, 1, -1.46f), 1);
    EXPECT_EQ(countVisibleStars(c.data(), 1, 1, -1.5), 0);
}

TEST(CountVisibleStars, ComparesTheWidenedFloatInDouble) {
    // 0.1f widened is 0.10000000149...: above a limit of 0.1 in double,
    // although the limit rounded to float would equal it.
    const std::vector<StarRecord> c = catalogueWithMagnitudes({0.0f, 0.1f, 0.2f});
    EXPECT_EQ(countVisibleStars(c.data(), 3, 1, 0.1), 1);
    EXPECT_EQ(countVisibleStars(c.data(), 3, 1, static_cast<double>(0.1f)), 2);
    // 2.3f widened is 2.29999995...: within a limit of 2.3.
    const std::vector<StarRecord> d = catalogueWithMagnitudes({2.3f, 2.3f, 2.4f});
    EXPECT_EQ(countVisibleStars(d.data(), 3, 1, 2.3), 2);
}

TEST(CountVisibleStars, MatchesALinearCountOnAFullCatalogue) {
    std::vector<float> mags(kStarCount);
    for (int i = 0; i < kStarCount; ++i) mags[i] = static_cast<float>(-1.46 + (i / 4) * 0.02);
    const std::vector<StarRecord> c = catalogueWithMagnitudes(mags);
    std::vector<double> limits = {-100.0, -1.5, 100.0};
    for (int i = 0; i < kStarCount; i += 7) {
        const double m = static_cast<double>(mags[i]);
        limits.push_back(m);
        limits.push_back(std::nextafter(m, -1e9));
        limits.push_back(std::nextafter(m, 1e9));
    }
    for (double limit = -1.5; limit <= 7.0; limit += 0.01) limits.push_back(limit);
    for (double limit : limits) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(countVisibleStars(c.data(), kStarCount, 1, limit), linearCount(c, limit));
    }
    EXPECT_EQ(countVisibleStars(c.data(), kStarCount, 1, static_cast<double>(mags.back())),
              kStarCount);
}

}  // namespace
}  // namespace nocturo
