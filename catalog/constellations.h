// The 88 constellations, in the order the star file's constellation index uses.
#pragma once

#include <array>
#include <cstdint>

namespace nocturo {

inline constexpr int kConstellationCount = 88;

struct ConstellationEntry {
    const char* code = "";   // three letters, mixed case
    const char* name = "";   // full Latin name, at most 19 characters
    std::int16_t labelX = 0;
    std::int16_t labelY = 0;
    std::int16_t labelCount = 0;  // drawn stars behind the label; drawn when > 0
};

using ConstellationTable = std::array<ConstellationEntry, kConstellationCount>;

// A fresh table: codes and names filled in, label fields 0.
ConstellationTable makeConstellationTable();

extern const char* const kConstellationCodes[kConstellationCount];
extern const char* const kConstellationNames[kConstellationCount];
extern const char* const kConstellationGenitives[kConstellationCount];

}  // namespace nocturo
