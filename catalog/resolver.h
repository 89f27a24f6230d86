// Any name a user may type for something in the sky -> the object: proper
// names, Bayer and Flamsteed designations in their usual spellings ("α Ori",
// "alpha ori", "alf Ori", "58 Ori"), catalogue numbers ("HR 2061", "HD 39801"),
// the Sun, the Moon, the planets and the constellations by name and by code.
// Case and accents are ignored.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalog/starnames.h"

namespace nocturo {

enum class ObjectKind { star, sun, moon, planet, constellation };

struct SkyObject {
    ObjectKind kind = ObjectKind::star;
    int index = -1;    // star record, planet record (the Sun is record 2), constellation; -1 for the Moon
    std::string name;  // what the object is called on screen
};

struct Resolution {
    std::vector<SkyObject> matches;        // exact: one, or several when the name is ambiguous
    std::vector<std::string> suggestions;  // when nothing matches: the nearest names, nearest first
};

// The comparison form of a name: lower case, accents dropped, Greek letters
// spelt out, superscript digits made plain, punctuation a single space.
std::string foldName(std::string_view name);

class NameResolver {
public:
    // names: starnames.dat as read; planetNames: the nine records of planets.dat
    // (record 2 stands for the Sun). Constellations and the Moon are added.
    NameResolver(const std::vector<StarName>& names, const std::vector<std::string>& planetNames);

    Resolution resolve(std::string_view query) const;

    // Type-ahead: the objects whose names start with what was typed, exact
    // matches first, then in the order the objects were added (brightest stars first).
    std::vector<SkyObject> complete(std::string_view typed, std::size_t limit) const;

    const std::vector<SkyObject>& objects() const { return objects_; }

private:
    void add(std::string_view alias, int object, bool suggest);
    std::vector<int> exact(const std::string& key) const;

    std::vector<SkyObject> objects_;
    std::unordered_map<std::string, std::vector<int>> keys_;
    // Names worth offering back ("did you mean") and the objects they name.
    struct Offered {
        std::string key;    // folded
        std::string shown;  // as offered back
    };
    std::vector<Offered> offered_;
    std::unordered_set<std::string> offeredKeys_;
    // Bayer designations ("ζ Pup"), offered for a misspelt designation.
    std::vector<Offered> offeredDesignations_;
};

}  // namespace nocturo
