#include "app/framepattern.h"

#include <cctype>
#include <string>

namespace nocturo {

bool looksLikeFramePattern(const std::string& text) {
    return text.find('%') != std::string::npos;
}

bool parseFramePattern(const std::string& text, FramePattern& pattern, std::string& error) {
    FramePattern p;
    int numbers = 0;
    std::string* part = &p.before;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%') {
            *part += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            *part += '%';
            ++i;
            continue;
        }
        // A conversion: flags, width and the letter.
        std::size_t j = i + 1;
        bool zero = false;
        if (j < text.size() && text[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        bool tooWide = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            width = width * 10 + (text[j] - '0');
            if (width > kMaxFrameNumberWidth) tooWide = true;
            if (width > 1000) width = 1000;
            ++j;
        }
        if (j >= text.size() || text[j] != 'd') {
            error = "only %d (optionally %0Nd) and %% may follow a percent sign";
            return false;
        }
        if (tooWide) {
            error = "the number width may be at most " + std::to_string(kMaxFrameNumberWidth);
            return false;
        }
        if (++numbers > 1) {
            error = "the pattern needs exactly one %d, not two";
            return false;
        }
        p.width = width;
        p.zeroPad = zero;
        part = &p.after;
        i = j;
    }
    if (numbers == 0) {
        error = "the pattern needs exactly one %d for the frame number";
        return false;
    }
    pattern = p;
    return true;
}

std::string frameFileName(const FramePattern& pattern, long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    const std::size_t wanted = static_cast<std::size_t>(pattern.width);
    std::string number = n < 0 ? "-" : "";
    if (pattern.zeroPad) {
        const std::size_t have = digits.size() + number.size();
        if (have < wanted) number += std::string(wanted - have, '0');
        number += digits;
    } else {
        number += digits;
        if (number.size() < wanted) number.insert(0, wanted - number.size(), ' ');
    }
    return pattern.before + number + pattern.after;
}

}  // namespace nocturo
