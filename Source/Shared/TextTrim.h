#pragma once
// Trimming of text lines: one definition for every reader of line-based text, the host's text
// formats and the engine's INI readers alike. Each reader keeps its own idea of a blank.

namespace Shared {

/// Blanks between the words of a line: space, tab and the carriage return that a line written on
/// another system keeps before its line feed.
constexpr bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/// Every ASCII white-space character (tab, line feed, vertical tab, form feed, carriage return, space).
constexpr bool IsAsciiSpace(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x09 && b <= 0x0D) || b == 0x20;
}

/// Narrows [begin, end) past the characters for which `blank` holds at both ends.
template <typename Char, typename Blank>
constexpr void TrimRange(Char*& begin, Char*& end, Blank blank) {
    while (begin < end && blank(*begin)) ++begin;
    while (end > begin && blank(end[-1])) --end;
}

} // namespace Shared
