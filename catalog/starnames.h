// The names file starnames.dat (designations and proper names, one line per
// record of stars2.dat) and the constellation boundary table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nocturo {

struct StarName {
    int record = -1;           // index into stars2.dat
    int hr = 0;                // Bright Star Catalogue number
    int hd = 0;                // Henry Draper number, 0 where none
    int flamsteed = 0;         // 0 where none
    std::string bayer;         // Greek letter spelt out ("alpha"), "" where none
    int bayerIndex = 0;        // the superscript of alpha1, 0 where none
    int constellation = -1;    // the designations' (index into kConstellationCodes), -1 without one
    std::vector<std::string> properNames;  // the IAU's spelling first
};

// Reads the text of a names file. Fails with a message naming the line on a
// malformed line, an unknown constellation or a record out of order.
bool parseStarNames(std::string_view text, std::vector<StarName>& out, std::string& error);
bool loadStarNames(const std::string& path, std::vector<StarName>& out, std::string& error);

// "α Ori", "α¹ Cen", "58 Ori" or "HR 2061": the star's best designation.
std::string starDesignation(const StarName& s);
// Every designation, best first: "α Ori", "58 Ori", "HR 2061", "HD 39801".
std::vector<std::string> starDesignations(const StarName& s);
// "α" for "alpha"; "" for an unknown letter.
std::string greekLetter(std::string_view spelt);

struct BoundaryRow {
    double raLowHours = 0;
    double raHighHours = 0;
    double decLowDeg = 0;
    int constellation = -1;
};

bool parseBoundaries(std::string_view text, std::vector<BoundaryRow>& out, std::string& error);
bool loadBoundaries(const std::string& path, std::vector<BoundaryRow>& out, std::string& error);

// The constellation (index into kConstellationCodes) holding a point given
// for the mean equinox of B1875.0, as the boundaries are drawn; -1 when the
// table covers nothing there (an empty or cut table).
int constellationAtB1875(const std::vector<BoundaryRow>& rows, double raHours, double decDeg);

}  // namespace nocturo
