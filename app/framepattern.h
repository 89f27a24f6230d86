// The file names of a PNG frame series: a name with one printf-style "%d"
// (optionally "%0Nd" or "%Nd") where the frame number goes, "%%" for a
// percent sign. The name is only ever taken apart here, never handed to printf.
#pragma once

#include <string>

namespace nocturo {

struct FramePattern {
    std::string before;  // the text before the number, "%%" already made "%"
    std::string after;   // the text after it
    int width = 0;       // at least this many digits
    bool zeroPad = false;
};

// The widest number field accepted ("%09d"): more could not be a frame count.
inline constexpr int kMaxFrameNumberWidth = 9;

// True when text holds exactly one "%d"; false with a message otherwise.
bool parseFramePattern(const std::string& text, FramePattern& pattern, std::string& error);

// True when text has any '%' that would make it a pattern (rather than a
// plain file name).
bool looksLikeFramePattern(const std::string& text);

// The name of frame number n (1-based).
std::string frameFileName(const FramePattern& pattern, long n);

}  // namespace nocturo
