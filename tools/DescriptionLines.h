#pragma once
// Reading a tool's line-based description: each line, carriage returns blanked, goes to a parser
// that answers an empty string or what is wrong with it; the first fault, or a NUL byte, stops the
// reading with "NAME:LINE: what".

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace DescriptionLines {

/// The next word as a whole number of at most `max` (decimal, 0x hex or 0 octal); false for a
/// missing word, a sign, trailing characters or a larger value.
inline bool ReadWhole(std::istringstream& in, uint64_t& v, uint64_t max = UINT64_MAX) {
    std::string word;
    if (!(in >> word) || word[0] == '-') return false;
    char* end = nullptr;
    v = std::strtoull(word.c_str(), &end, 0);
    return *end == '\0' && v <= max;
}

/// The next word as a signed number (decimal, 0x hex or 0 octal) within [lo, hi]; false for a missing
/// word, trailing characters or a value outside.
inline bool ReadLong(std::istringstream& in, long& v, long lo, long hi) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    v = std::strtol(word.c_str(), &end, 0);
    return *end == '\0' && v >= lo && v <= hi;
}

/// A number as the pack description writes a float: rounded to single precision, `%.9g`, so it reads
/// back to the same bits.
inline std::string Float(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<float>(v));
    return buf;
}

template <typename ParseLine>
bool ReadEach(const std::string& text, const std::string& name, std::string& error, const ParseLine& parseLine) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string message;
        if (line.find('\0') != std::string::npos) {
            message = "the line holds a NUL byte";
        } else {
            std::replace(line.begin(), line.end(), '\r', ' ');
            message = parseLine(line);
        }
        if (!message.empty()) {
            error = name + ":" + std::to_string(number) + ": " + message;
            return false;
        }
    }
    return true;
}

} // namespace DescriptionLines
