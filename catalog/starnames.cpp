#include "catalog/starnames.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "catalog/constellations.h"
#include "catalog/textscan.h"

namespace nocturo {
namespace {

constexpr std::size_t kMaxFileBytes = 4u << 20;

struct Greek {
    const char* spelt;
    const char* letter;
};
constexpr std::array<Greek, 24> kGreek{{
    {"alpha", "α"}, {"beta", "β"}, {"gamma", "γ"}, {"delta", "δ"}, {"epsilon", "ε"},
    {"zeta", "ζ"}, {"eta", "η"}, {"theta", "θ"}, {"iota", "ι"}, {"kappa", "κ"},
    {"lambda", "λ"}, {"mu", "μ"}, {"nu", "ν"}, {"xi", "ξ"}, {"omicron", "ο"},
    {"pi", "π"}, {"rho", "ρ"}, {"sigma", "σ"}, {"tau", "τ"}, {"upsilon", "υ"},
    {"phi", "φ"}, {"chi", "χ"}, {"psi", "ψ"}, {"omega", "ω"},
}};

constexpr std::array<const char*, 10> kSuperscripts{"⁰", "¹", "²", "³", "⁴",
                                                   "⁵", "⁶", "⁷", "⁸", "⁹"};

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// A whole non-negative number, or an empty field as 0; false on anything else.
bool readCount(std::string_view field, int& value) {
    value = 0;
    if (field.empty()) return true;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && value >= 0;
}

int constellationIndex(std::string_view code) {
    for (int i = 0; i < kConstellationCount; ++i) {
        if (code == kConstellationCodes[i]) return i;
    }
    return -1;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && textscan::isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && textscan::isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

std::string greekLetter(std::string_view spelt) {
    for (const Greek& g : kGreek) {
        if (spelt == g.spelt) return g.letter;
    }
    return {};
}

bool parseStarNames(std::string_view text, std::vector<StarName>& out, std::string& error) {
    out.clear();
    for (const textscan::Line& line : textscan::splitLines(text)) {
        if (textscan::isBlank(line.text) || line.text.front() == '#') continue;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line.number) + ": " + why;
            out.clear();
            return false;
        };
        const std::vector<std::string_view> f = splitTabs(line.text);
        if (f.size() != 8) return fail("expected 8 tab-separated fields");
        StarName s;
        if (!readCount(f[0], s.record) || f[0].empty()) return fail("bad record number");
        if (s.record != static_cast<int>(out.size())) return fail("record out of order");
        if (!readCount(f[1], s.hr) || s.hr == 0) return fail("bad HR number");
        if (!readCount(f[2], s.hd)) return fail("bad HD number");
        if (!readCount(f[3], s.flamsteed)) return fail("bad Flamsteed number");
        s.bayer = std::string(f[4]);
        if (!s.bayer.empty() && greekLetter(s.bayer).empty()) return fail("unknown Greek letter");
        if (!readCount(f[5], s.bayerIndex) || s.bayerIndex > 9) return fail("bad superscript");
        // A star with neither Bayer letter nor Flamsteed number has no code here.
        s.constellation = f[6].empty() ? -1 : constellationIndex(f[6]);
        if (s.constellation < 0 && !f[6].empty()) return fail("unknown constellation");
        if (s.constellation < 0 && (!s.bayer.empty() || s.flamsteed > 0)) {
            return fail("a designation without its constellation");
        }
        std::string_view names = f[7];
        while (!names.empty()) {
            const std::size_t semi = names.find(';');
            std::string name = trimmed(names.substr(0, semi));
            if (!name.empty()) s.properNames.push_back(std::move(name));
            if (semi == std::string_view::npos) break;
            names.remove_prefix(semi + 1);
        }
        out.push_back(std::move(s));
    }
    return true;
}

bool loadStarNames(const std::string& path, std::vector<StarName>& out, std::string& error) {
    std::string text;
    if (!textscan::readFile(path, kMaxFileBytes, text, error)) return false;
    if (!parseStarNames(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<std::string> starDesignations(const StarName& s) {
    std::vector<std::string> out;
    const char* code = s.constellation >= 0 ? kConstellationCodes[s.constellation] : "";
    if (!s.bayer.empty()) {
        std::string d = greekLetter(s.bayer);
        if (s.bayerIndex > 0) d += kSuperscripts[static_cast<std::size_t>(s.bayerIndex)];
        out.push_back(d + " " + code);
    }
    if (s.flamsteed > 0) out.push_back(std::to_string(s.flamsteed) + " " + code);
    out.push_back("HR " + std::to_string(s.hr));
    if (s.hd > 0) out.push_back("HD " + std::to_string(s.hd));
    return out;
}

std::string starDesignation(const StarName& s) { return starDesignations(s).front(); }

bool parseBoundaries(std::string_view text, std::vector<BoundaryRow>& out, std::string& error) {
    out.clear();
    for (const textscan::Line& line : textscan::splitLines(text)) {
        if (textscan::isBlank(line.text) || line.text.front() == '#') continue;
        const std::vector<std::string_view> f = textscan::splitFields(line.text);
        BoundaryRow r;
        if (f.size() != 4 || !textscan::readFiniteNumber(f[0], r.raLowHours) || !textscan::readFiniteNumber(f[1], r.raHighHours) ||
            !textscan::readFiniteNumber(f[2], r.decLowDeg) || r.raLowHours < 0 || r.raHighHours > 24 ||
            r.raLowHours >= r.raHighHours || r.decLowDeg < -90 || r.decLowDeg > 90) {
            error = "line " + std::to_string(line.number) + ": expected RA low, RA high, Dec low, code";
            out.clear();
            return false;
        }
        r.constellation = constellationIndex(f[3]);
        if (r.constellation < 0) {
            error = "line " + std::to_string(line.number) + ": unknown constellation";
            out.clear();
            return false;
        }
        out.push_back(r);
    }
    return true;
}

bool loadBoundaries(const std::string& path, std::vector<BoundaryRow>& out, std::string& error) {
    std::string text;
    if (!textscan::readFile(path, kMaxFileBytes, text, error)) return false;
    if (!parseBoundaries(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int constellationAtB1875(const std::vector<BoundaryRow>& rows, double raHours, double decDeg) {
    if (!std::isfinite(raHours) || !std::isfinite(decDeg)) return -1;
    raHours = std::fmod(raHours, 24.0);
    if (raHours < 0) raHours += 24.0;
    for (const BoundaryRow& r : rows) {
        if (decDeg >= r.decLowDeg && raHours >= r.raLowHours && raHours < r.raHighHours) {
            return r.constellation;
        }
    }
    return -1;
}

}  // namespace nocturo
