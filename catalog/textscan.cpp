#include "catalog/textscan.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace nocturo::textscan {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool readFile(const std::string& path, std::size_t maxBytes, std::string& contents,
              std::string& error) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string data;
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        data.append(buffer, n);
        if (data.size() > maxBytes) {
            error = path + ": the file is larger than " + std::to_string(maxBytes) +
                    " bytes; this is not the data file it should be";
            return false;
        }
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    contents = std::move(data);
    return true;
}

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back({text.substr(start, end - start), number++});
        start = end + 1;
    }
    return lines;
}

bool recordLines(const std::vector<Line>& lines, int count, std::vector<Line>& records,
                 std::string& error) {
    records.clear();
    std::size_t next = 0;
    for (int r = 0; r < count; ++r) {
        if (r > 0) {
            while (next < lines.size() && isBlank(lines[next].text)) ++next;
        }
        if (next >= lines.size()) {
            error = "the file ends after " + std::to_string(r) + " record" +
                    (r == 1 ? "" : "s") + "; " + std::to_string(count) + " are needed";
            return false;
        }
        records.push_back(lines[next++]);
    }
    for (; next < lines.size(); ++next) {
        if (!isBlank(lines[next].text)) {
            error = "line " + std::to_string(lines[next].number) + ": text after the last of the " +
                    std::to_string(count) + " records";
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> splitFields(std::string_view rest) {
    std::vector<std::string_view> fields;
    while (!rest.empty()) {
        while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
        std::size_t n = 0;
        while (n < rest.size() && !isSpace(rest[n])) ++n;
        if (n > 0) fields.push_back(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    return fields;
}

bool readFiniteNumber(std::string_view field, double& value) {
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(std::string_view s) {
    for (char c : s) {
        if (!isSpace(c)) return false;
    }
    return true;
}

void Cursor::skipSpace() {
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
}

Scan Cursor::name(std::size_t maxLength, std::string& out) {
    const std::size_t comma = text_.find(',', pos_);
    if (comma == std::string_view::npos || comma == pos_) return Scan::missing;
    if (comma - pos_ > maxLength) return Scan::tooLong;
    out.assign(text_.substr(pos_, comma - pos_));
    pos_ = comma;
    return Scan::ok;
}

bool Cursor::literal(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
}

bool Cursor::character(char& c) {
    if (atEnd()) return false;
    c = text_[pos_++];
    return true;
}

bool Cursor::signedStart(std::size_t& p) {
    skipSpace();
    p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) return text_[p++] == '-';
    return false;
}

Scan Cursor::integer(int& value) {
    std::size_t p = 0;
    const bool negative = signedStart(p);
    if (p >= text_.size() || !isDigit(text_[p])) return Scan::missing;
    const char* first = text_.data() + p;
    const char* last = text_.data() + text_.size();
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(first, last, magnitude, 10);
    if (ec == std::errc::result_out_of_range) return Scan::outOfRange;
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(INT_MAX) + 1u
                                         : static_cast<std::uint64_t>(INT_MAX);
    if (magnitude > limit) return Scan::outOfRange;
    value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<int>(magnitude);
    pos_ = static_cast<std::size_t>(end - text_.data());
    return Scan::ok;
}

Scan Cursor::number(double& value) {
    std::size_t p = 0;
    const bool negative = signedStart(p);
    const char* last = text_.data() + text_.size();
    const char* first = text_.data() + p;
    // from_chars takes no sign of its own here: a second sign is not a number.
    if (first == last || *first == '+' || *first == '-') return Scan::missing;
    std::chars_format format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        format = std::chars_format::hex;
        first += 2;
        if (*first == '+' || *first == '-') return Scan::missing;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(first, last, v, format);
    if (ec == std::errc::result_out_of_range) return Scan::outOfRange;
    if (ec != std::errc()) return Scan::missing;
    value = negative ? -v : v;
    pos_ = static_cast<std::size_t>(end - text_.data());
    return Scan::ok;
}

std::string formatNumber(double v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) return "?";
    return std::string(buffer, end);
}

std::string formatNumber(float v) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) return "?";
    return std::string(buffer, end);
}

std::string quoteForMessage(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* const hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kShown) out += "...";
    out += '"';
    return out;
}

}  // namespace nocturo::textscan
