#pragma once
// Reading a tool's line-based description: each line, carriage returns blanked, goes to a parser
// that answers an empty string or what is wrong with it; the first fault, or a NUL byte, stops the
// reading with "NAME:LINE: what".

#include <algorithm>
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
