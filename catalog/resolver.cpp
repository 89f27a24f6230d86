#include "catalog/resolver.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "catalog/constellations.h"

namespace nocturo {
namespace {

constexpr std::size_t kMaxQueryBytes = 200;

// Latin-1 Supplement letters U+00C0..U+00FF without their accents.
constexpr char kLatin1Base[] =
    "aaaaaaaceeeeiiii"   // C0..CF
    "dnooooo ouuuuyts"   // D0..DF (D7 is ×, DF is ß)
    "aaaaaaaceeeeiiii"   // E0..EF
    "dnooooo ouuuuyty";  // F0..FF (F7 is ÷)

// Latin Extended-A, U+0100..U+017F, without accents.
constexpr char kLatinExtendedABase[] =
    "aaaaaa" "cccccccc" "dddd" "eeeeeeeeee" "gggggggg" "hhhh" "iiiiiiiiii" "ii" "jj" "kkk"
    "llllllllll" "nnnnnnnnn" "oooooooo" "rrrrrr" "ssssssss" "tttttt" "uuuuuuuuuuuu" "ww"
    "yyy" "zzzzzz" "s";
static_assert(sizeof kLatinExtendedABase == 0x80 + 1);

constexpr std::array<const char*, 25> kGreekSpelt{
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota",
    "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "sigma",
    "tau", "upsilon", "phi", "chi", "psi", "omega"};  // U+03B1..U+03C9 (C2 is final sigma)

struct Abbreviation {
    const char* shortForm;
    const char* spelt;
};
// The Bright Star Catalogue's and SIMBAD's three-letter forms.
constexpr std::array<Abbreviation, 12> kGreekAbbreviations{{
    {"alf", "alpha"}, {"alp", "alpha"}, {"bet", "beta"}, {"gam", "gamma"},
    {"del", "delta"}, {"eps", "epsilon"}, {"zet", "zeta"}, {"tet", "theta"},
    {"the", "theta"}, {"iot", "iota"}, {"kap", "kappa"}, {"lam", "lambda"},
}};
constexpr std::array<Abbreviation, 6> kGreekAbbreviations2{{
    {"ksi", "xi"}, {"omi", "omicron"}, {"sig", "sigma"}, {"ups", "upsilon"},
    {"ome", "omega"}, {"eta", "eta"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return c >= 'a' && c <= 'z'; }

// "alf1" -> "alpha1"; other tokens unchanged.
std::string canonicalLetter(const std::string& token) {
    std::size_t n = 0;
    while (n < token.size() && isAlpha(token[n])) ++n;
    const std::string letters = token.substr(0, n);
    const std::string rest = token.substr(n);
    if (!std::all_of(rest.begin(), rest.end(), isDigit)) return token;
    for (const Abbreviation& a : kGreekAbbreviations) {
        if (letters == a.shortForm) return a.spelt + rest;
    }
    for (const Abbreviation& a : kGreekAbbreviations2) {
        if (letters == a.shortForm) return a.spelt + rest;
    }
    return token;
}

std::vector<std::string> tokens(const std::string& folded) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) out.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The lookup key of a typed name: folded, with "hr2061" split and a leading
// Greek abbreviation spelt out when a constellation follows.
std::string queryKey(std::string_view query) {
    std::vector<std::string> t = tokens(foldName(query));
    if (t.empty()) return {};
    std::string& first = t.front();
    if ((first.rfind("hr", 0) == 0 || first.rfind("hd", 0) == 0) && first.size() > 2 &&
        std::all_of(first.begin() + 2, first.end(), isDigit)) {
        t.insert(t.begin() + 1, first.substr(2));
        t.front().resize(2);
    }
    if (t.size() >= 2) t.front() = canonicalLetter(t.front());
    // "alpha 1 cen" (a superscript typed apart) is "alpha1 cen".
    if (t.size() >= 3 && t[1].size() == 1 && isDigit(t[1][0]) && !t[0].empty() &&
        isAlpha(t[0].back())) {
        t[0] += t[1];
        t.erase(t.begin() + 1);
    }
    std::string key;
    for (const std::string& s : t) {
        if (!key.empty()) key += ' ';
        key += s;
    }
    return key;
}

std::size_t editDistance(std::string_view a, std::string_view b, std::size_t cap) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > cap) return cap + 1;
    if (a.size() > kMaxQueryBytes) return cap + 1;
    std::array<std::size_t, kMaxQueryBytes + 1> row;  // only a.size() + 1 cells are used
    for (std::size_t i = 0; i <= a.size(); ++i) row[i] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
        std::size_t diagonal = row[0];
        row[0] = j;
        std::size_t best = row[0];
        for (std::size_t i = 1; i <= a.size(); ++i) {
            const std::size_t up = row[i];
            row[i] = std::min({row[i] + 1, row[i - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
            best = std::min(best, row[i]);
        }
        if (best > cap) return cap + 1;
    }
    return row[a.size()];
}

}  // namespace

std::string foldName(std::string_view name) {
    if (name.size() > kMaxQueryBytes) name = name.substr(0, kMaxQueryBytes);
    std::string out;
    out.reserve(name.size() + 8);
    const auto space = [&] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') {
                out += static_cast<char>(c - 'A' + 'a');
            } else if (isAlpha(static_cast<char>(c)) || isDigit(static_cast<char>(c))) {
                out += static_cast<char>(c);
            } else if (c != '\'') {
                space();
            }
            ++i;
            continue;
        }
        // Decode one UTF-8 sequence; a malformed byte is a separator.
        std::uint32_t cp = 0;
        std::size_t len = 0;
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        bool ok = len > 0 && i + len <= name.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(name[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            space();
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0xC0 && cp <= 0xFF && kLatin1Base[cp - 0xC0] != ' ') {
            out += kLatin1Base[cp - 0xC0];
            if (cp == 0xDF) out += 's';  // ß
        } else if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) {
            space();
            out += kGreekSpelt[cp - 0x391];
        } else if (cp >= 0x3B1 && cp <= 0x3C9) {
            space();
            out += kGreekSpelt[cp - 0x3B1];
        } else if (cp == 0xB9) {
            out += '1';
        } else if (cp == 0xB2 || cp == 0xB3) {
            out += static_cast<char>('0' + (cp - 0xB0));
        } else if (cp >= 0x2070 && cp <= 0x2079) {
            out += static_cast<char>('0' + (cp - 0x2070));
        } else if (cp >= 0x100 && cp <= 0x17F) {
            // Latin Extended-A: pairs of a capital and its small letter.
            out += kLatinExtendedABase[cp - 0x100];
        } else {
            space();
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty() && out.front() == ' ') out.erase(0, 1);
    return out;
}

NameResolver::NameResolver(const std::vector<StarName>& names,
                           const std::vector<std::string>& planetNames) {
    objects_.reserve(names.size() + planetNames.size() + kConstellationCount + 1);
    for (std::size_t p = 0; p < planetNames.size(); ++p) {
        const bool sun = p == 2;
        objects_.push_back({sun ? ObjectKind::sun : ObjectKind::planet, static_cast<int>(p),
                            sun ? "Sun" : planetNames[p]});
        add(objects_.back().name, static_cast<int>(objects_.size() - 1), true);
    }
    objects_.push_back({ObjectKind::moon, -1, "Moon"});
    add("Moon", static_cast<int>(objects_.size() - 1), true);
    for (int c = 0; c < kConstellationCount; ++c) {
        objects_.push_back({ObjectKind::constellation, c, kConstellationNames[c]});
        const int id = static_cast<int>(objects_.size() - 1);
        add(kConstellationNames[c], id, true);
        add(kConstellationCodes[c], id, false);
    }
    for (const StarName& s : names) {
        const std::string shown = s.properNames.empty() ? starDesignation(s) : s.properNames.front();
        objects_.push_back({ObjectKind::star, s.record, shown});
        const int id = static_cast<int>(objects_.size() - 1);
        for (const std::string& proper : s.properNames) add(proper, id, true);
        if (s.constellation < 0) continue;
        for (const char* con : {kConstellationCodes[s.constellation],
                                kConstellationNames[s.constellation],
                                kConstellationGenitives[s.constellation]}) {
            const std::string c = std::string(" ") + con;
            if (!s.bayer.empty()) {
                const std::string index = s.bayerIndex > 0 ? std::to_string(s.bayerIndex) : "";
                const std::string designation = s.bayer + index + c;
                add(designation, id, false);
                if (con == kConstellationCodes[s.constellation]) {
                    offeredDesignations_.push_back({foldName(designation), starDesignation(s)});
                }
                // "alpha Cen" stands for alpha1 and alpha2 together: ambiguous on purpose.
                if (!index.empty()) add(s.bayer + c, id, false);
            }
            if (s.flamsteed > 0) add(std::to_string(s.flamsteed) + c, id, false);
        }
        add("hr " + std::to_string(s.hr), id, false);
        if (s.hd > 0) add("hd " + std::to_string(s.hd), id, false);
    }
}

void NameResolver::add(std::string_view alias, int object, bool suggest) {
    const std::string key = foldName(alias);
    if (key.empty()) return;
    std::vector<int>& ids = keys_[key];
    if (std::find(ids.begin(), ids.end(), object) == ids.end()) ids.push_back(object);
    if (suggest) {
        offered_.push_back({key, objects_[static_cast<std::size_t>(object)].name});
        offeredKeys_.insert(key);
    }
}

std::vector<int> NameResolver::exact(const std::string& key) const {
    const auto it = keys_.find(key);
    return it == keys_.end() ? std::vector<int>{} : it->second;
}

Resolution NameResolver::resolve(std::string_view query) const {
    Resolution r;
    const std::string key = queryKey(query);
    if (key.empty()) return r;
    std::vector<int> ids = exact(key);
    // A proper name may begin with what reads as a Greek abbreviation.
    if (ids.empty()) ids = exact(foldName(query));
    for (int id : ids) r.matches.push_back(objects_[static_cast<std::size_t>(id)]);
    if (!r.matches.empty()) return r;

    // Nearest by spelling; a name that starts with what was typed comes next.
    const std::size_t cap = std::max<std::size_t>(2, key.size() / 3);
    std::vector<std::pair<std::size_t, const std::string*>> near;
    // A misspelt designation is compared with designations only, which keeps
    // a plain name's search to a few hundred names.
    const std::string first = key.substr(0, key.find(' '));
    const bool designation = key.find(' ') != std::string::npos &&
                             canonicalLetter(first) == first &&
                             std::find(kGreekSpelt.begin(), kGreekSpelt.end(),
                                       first.substr(0, first.find_first_of("0123456789"))) !=
                                 kGreekSpelt.end();
    for (const Offered& o : designation ? offeredDesignations_ : offered_) {
        std::size_t d = editDistance(key, o.key, cap);
        if (d > cap && o.key.rfind(key, 0) == 0) d = cap + 1;
        else if (d > cap) continue;
        near.emplace_back(d, &o.shown);
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, shownPointer] : near) {
        const std::string& shown = *shownPointer;
        if (std::find(r.suggestions.begin(), r.suggestions.end(), shown) == r.suggestions.end()) {
            r.suggestions.push_back(shown);
        }
        if (r.suggestions.size() == 5) break;
    }
    return r;
}

std::vector<SkyObject> NameResolver::complete(std::string_view typed, std::size_t limit) const {
    std::vector<SkyObject> out;
    const std::string key = queryKey(typed);
    if (key.empty() || limit == 0) return out;
    std::vector<int> ids = exact(key);
    // Names people say (proper names, bodies, constellations) before
    // designations and catalogue numbers; within each, brightest first.
    std::vector<int> named;
    std::vector<int> designated;
    for (const auto& [name, id] : keys_) {
        if (name.size() > key.size() && name.rfind(key, 0) == 0) {
            std::vector<int>& list = offeredKeys_.count(name) ? named : designated;
            list.insert(list.end(), id.begin(), id.end());
        }
    }
    std::sort(named.begin(), named.end());
    std::sort(designated.begin(), designated.end());
    for (const std::vector<int>* list : {&named, &designated}) {
        for (int id : *list) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    for (int id : ids) {
        if (out.size() == limit) break;
        out.push_back(objects_[static_cast<std::size_t>(id)]);
    }
    return out;
}

}  // namespace nocturo
