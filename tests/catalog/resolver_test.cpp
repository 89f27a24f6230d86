#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/resolver.h"
#include "catalog/starnames.h"

namespace nocturo {
namespace {

const std::vector<std::string> kPlanets{"Mercury", "Venus", "Earth", "Mars", "Jupiter",
                                        "Saturn", "Uranus", "Neptune", "Pluto"};

const NameResolver& resolver() {
    static const NameResolver r = [] {
        std::vector<StarName> names;
        std::string error;
        if (!loadStarNames(std::string(NOCTURO_SOURCE_DATADIR) + "/starnames.dat", names, error)) {
            ADD_FAILURE() << error;
        }
        return NameResolver(names, kPlanets);
    }();
    return r;
}

TEST(FoldName, CaseAccentsGreekAndPunctuation) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Betelgeuse", "betelgeuse"},    {"  BOÖTES ", "bootes"},
        {"α Ori", "alpha ori"},          {"α¹ Cen", "alpha1 cen"},
        {"Α ORI", "alpha ori"},          {"Σ Sgr", "sigma sgr"},
        {"Rigil-Kentaurus", "rigil kentaurus"}, {"HR\t2061", "hr 2061"},
        {"Čapek Ł", "capek l"},          {"\xff\xfe bad", "bad"},
        {"\xce", ""},                    {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(foldName(c.in), c.out);
    }
    EXPECT_LE(foldName(std::string(100000, 'x')).size(), 200u);
}

// Every alias form names one object.
TEST(NameResolver, EveryAliasForm) {
    const struct {
        const char* query;
        ObjectKind kind;
        const char* shown;
    } cases[] = {
        {"Betelgeuse", ObjectKind::star, "Betelgeuse"},
        {"betelgeuse", ObjectKind::star, "Betelgeuse"},
        {"α Ori", ObjectKind::star, "Betelgeuse"},
        {"alpha ori", ObjectKind::star, "Betelgeuse"},
        {"Alpha Orion", ObjectKind::star, "Betelgeuse"},
        {"alf Ori", ObjectKind::star, "Betelgeuse"},
        {"Alp Ori", ObjectKind::star, "Betelgeuse"},
        {"58 Ori", ObjectKind::star, "Betelgeuse"},
        {"HR 2061", ObjectKind::star, "Betelgeuse"},
        {"hr2061", ObjectKind::star, "Betelgeuse"},
        {"HD 39801", ObjectKind::star, "Betelgeuse"},
        {"alf UMi", ObjectKind::star, "Polaris"},
        {"alpha1 cen", ObjectKind::star, "Rigil Kentaurus"},
        {"α¹ Cen", ObjectKind::star, "Rigil Kentaurus"},
        {"alf1 Cen", ObjectKind::star, "Rigil Kentaurus"},
        {"Rigil Kentaurus", ObjectKind::star, "Rigil Kentaurus"},
        {"Adara", ObjectKind::star, "Adhara"},     // an older spelling, the IAU's shown
        {"eps Ori", ObjectKind::star, "Alnilam"},
        {"Sun", ObjectKind::sun, "Sun"},
        {"sun", ObjectKind::sun, "Sun"},
        {"Moon", ObjectKind::moon, "Moon"},
        {"MARS", ObjectKind::planet, "Mars"},
        {"Pluto", ObjectKind::planet, "Pluto"},
        {"Orion", ObjectKind::constellation, "Orion"},
        {"ori", ObjectKind::constellation, "Orion"},
        {"Leo", ObjectKind::constellation, "Leo"},
        {"Bootes", ObjectKind::constellation, "Bootes"},
        {"BOÖTES", ObjectKind::constellation, "Bootes"},
        {"Ursa Major", ObjectKind::constellation, "Ursa Major"},
        {"tau", ObjectKind::constellation, "Taurus"},
        {"Arcturus", ObjectKind::star, "Arcturus"},
        // The Latin genitive after a letter or a number.
        {"alpha Orionis", ObjectKind::star, "Betelgeuse"},
        {"58 Orionis", ObjectKind::star, "Betelgeuse"},
        {"alf Ursae Minoris", ObjectKind::star, "Polaris"},
        {"Alpha Canis Majoris", ObjectKind::star, "Sirius"},
        {"alpha1 Centauri", ObjectKind::star, "Rigil Kentaurus"},
        {"alpha Bootis", ObjectKind::star, "Arcturus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const Resolution r = resolver().resolve(c.query);
        ASSERT_EQ(r.matches.size(), 1u);
        EXPECT_EQ(r.matches[0].kind, c.kind);
        EXPECT_EQ(r.matches[0].name, c.shown);
    }
    // The Sun is planet record 2, the Moon has no record.
    EXPECT_EQ(resolver().resolve("Sun").matches.at(0).index, 2);
    EXPECT_EQ(resolver().resolve("Moon").matches.at(0).index, -1);
    EXPECT_TRUE(resolver().resolve("Earth").matches.empty() ||
                resolver().resolve("Earth").matches[0].kind != ObjectKind::star);
}

TEST(NameResolver, AmbiguousAndUnknown) {
    // alpha Cen is two stars in the catalogue: both are given back.
    // So is zeta Ori, catalogued as its two components under one designation.
    for (const char* twice : {"alpha Cen", "zet Ori"}) {
        SCOPED_TRACE(twice);
        const Resolution both = resolver().resolve(twice);
        ASSERT_EQ(both.matches.size(), 2u);
        EXPECT_EQ(both.matches[0].kind, ObjectKind::star);
        EXPECT_NE(both.matches[0].index, both.matches[1].index);
        EXPECT_TRUE(both.suggestions.empty());
    }

    const struct {
        const char* query;
        const char* expected;  // among the suggestions
    } unknown[] = {
        {"Betelguese", "Betelgeuse"}, {"Siruis", "Sirius"}, {"Jupyter", "Jupiter"},
        {"Oriom", "Orion"},           {"Polarsi", "Polaris"},
        {"zeta Pupp", "ζ Pup"},       {"gamma Velo", "γ² Vel"},
    };
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.query);
        const Resolution r = resolver().resolve(c.query);
        EXPECT_TRUE(r.matches.empty());
        ASSERT_FALSE(r.suggestions.empty());
        EXPECT_EQ(r.suggestions.front(), c.expected);
        EXPECT_LE(r.suggestions.size(), 5u);
    }
    for (const char* nothing : {"", "   ", "xqzzzzzzzzzzzzzzzzzzzz", "HR 99999", "\xff"}) {
        SCOPED_TRACE(nothing);
        EXPECT_TRUE(resolver().resolve(nothing).matches.empty());
    }
    EXPECT_TRUE(resolver().resolve(std::string(100000, 'a')).matches.empty());
}

TEST(NameResolver, TypeAheadPutsExactMatchesFirst) {
    // "Leo" must not be lost among longer names.
    const std::vector<SkyObject> leo = resolver().complete("leo", 10);
    ASSERT_GE(leo.size(), 2u);
    EXPECT_EQ(leo[0].name, "Leo");
    EXPECT_TRUE(std::any_of(leo.begin(), leo.end(),
                            [](const SkyObject& o) { return o.name == "Leo Minor"; }));
    const std::vector<SkyObject> bet = resolver().complete("Bet", 3);
    ASSERT_FALSE(bet.empty());
    EXPECT_EQ(bet[0].name, "Betelgeuse");
    EXPECT_LE(resolver().complete("a", 7).size(), 7u);
    EXPECT_TRUE(resolver().complete("", 7).empty());
}

}  // namespace
}  // namespace nocturo
