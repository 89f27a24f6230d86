// Shared by the readers of the text data files: a bounded whole-file read and a
// cursor over one line that converts as formatted input does ("%[^,]", "%d",
// "%c", "%lf" and literal characters), but with every field bounded and numbers
// always read in the C locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nocturo::textscan {

// Reads the whole file. Fails (with a message naming path) when it cannot be
// opened or read, or holds more than maxBytes.
bool readFile(const std::string& path, std::size_t maxBytes, std::string& contents,
              std::string& error);

struct Line {
    std::string_view text;  // without its '\n'
    int number = 0;         // 1-based
};

// The lines of text, split at '\n'. A final newline does not start another line.
std::vector<Line> splitLines(std::string_view text);

// The lines that hold count records, met the way a scan format ending in "\n"
// meets them: the first record starts at the first character of the file, and
// the white space after each record, blank lines included, is skipped. Fails
// (error without the path) when the file ends before count records or holds
// anything but white space after the last; records then holds the lines that
// were found, so that a fault on one of them can be reported first.
bool recordLines(const std::vector<Line>& lines, int count, std::vector<Line>& records,
                 std::string& error);

// White space as the C locale has it (what a blank in a scan format skips).
bool isSpace(char c);
bool isBlank(std::string_view s);

// The fields of a line between runs of white space.
std::vector<std::string_view> splitFields(std::string_view line);
// The whole field as a finite number, in the C locale.
bool readFiniteNumber(std::string_view field, double& value);

enum class Scan { ok, missing, outOfRange, tooLong };

class Cursor {
public:
    explicit Cursor(std::string_view line) : text_(line) {}

    void skipSpace();
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    std::string_view rest() const { return text_.substr(pos_); }

    // "%[^,]": one or more characters up to the next comma, which is left
    // unread. missing when there is no character before the comma or no comma
    // on the line; tooLong when more than maxLength characters precede it.
    Scan name(std::size_t maxLength, std::string& out);
    // A literal character of the format: must be the very next character.
    bool literal(char c);
    // "%c": the very next character, white space included.
    bool character(char& c);
    // "%d": white space, an optional sign, decimal digits.
    Scan integer(int& value);
    // "%lf": white space, then a decimal or hexadecimal floating-point number,
    // an infinity or a NaN, as the C library writes them.
    Scan number(double& value);

private:
    // Skips white space and an optional sign; p is where the digits should
    // start. True for a minus.
    bool signedStart(std::size_t& p);

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Shortest text that reads back as the same double, independent of locale.
std::string formatNumber(double v);
std::string formatNumber(float v);

// The text after a fault, quoted and shortened for a message.
std::string quoteForMessage(std::string_view text);

}  // namespace nocturo::textscan
