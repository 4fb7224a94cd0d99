/*
 * Parses INI text into one heap block that holds the record, both tables and a copy of the last
 * line. A first pass counts line ends and brackets to size the block, and a second cuts the text
 * and fills the tables, which therefore need no bounds checks. The getters share one linear search
 * and differ in how they convert the value.
 */
#include "Engine/Core/x/xIni.h"

#include "Engine/Core/x/xString.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Shared/TextTrim.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kLineEnds = "\n\r";

// Cuts blanks from both ends in place; returns the first kept character. Lines never hold a line
// end here, so the line readers' blanks are this format's space and tab.
char* Trim(char* p) {
    char* end = p + std::strlen(p);
    Shared::TrimRange(p, end, Shared::IsLineBlank);
    *end = 0;
    return p;
}

void ParseLine(xIniFile* ini, char* line) {
    line = Trim(line);
    if (*line == 0 || *line == '#') return;
    if (*line == '[') {
        char* close = std::strchr(line, ']');
        if (!close) return;
        *close = 0;
        char* name = Trim(line + 1);
        if (*name == 0) return;
        // The section starts at the next free pair; its count grows as pairs are added.
        ini->Sections[ini->NumSections++] = {name, ini->NumValues, 0};
        return;
    }
    char* equals = std::strchr(line, '=');
    if (!equals) return;
    *equals = 0;
    line = Trim(line);
    if (*line == 0) return;
    char* value = equals + 1;
    // The comment is cut before trimming, so "Key = 12 # note" yields "Key" and "12" without the
    // blank ahead of the mark.
    if (char* comment = std::strchr(value, '#')) *comment = 0;
    ini->Values[ini->NumValues++] = {line, Trim(value)};
    // Pairs ahead of the first section belong to none, but lookups by key still find them.
    if (ini->NumSections > 0) ++ini->Sections[ini->NumSections - 1].count;
}

void ParseLines(xIniFile* ini, char* text) {
    char* cursor = nullptr;
    for (char* line = xStrTok(text, kLineEnds, &cursor); line; line = xStrTok(nullptr, kLineEnds, &cursor)) ParseLine(ini, line);
}

int FindValue(const xIniFile* ini, const char* tok, int from) {
    // Refusing a negative start lets a finished search be repeated: an idx of -1 stays -1.
    if (!ini || !tok || from < 0) return -1;
    for (int i = from; i < ini->NumValues; ++i) {
        if (xStricmp(ini->Values[i].tok, tok) == 0) return i;
    }
    return -1;
}

} // namespace

xIniFile* xIniParse(char* buf, int len) {
    if (!buf || len < 0) len = 0;
    // Every line but the last ends in a line feed or a carriage return, so their sum bounds the
    // lines whatever mix of the two the text uses.
    unsigned long lines = 1;
    // Each section line holds at least one bracket, so counting them all, even those inside
    // values, gives enough room.
    unsigned long brackets = 0;
    int lastEnd = -1;
    for (int i = 0; i < len; ++i) {
        if (buf[i] == '\n' || buf[i] == '\r') {
            ++lines;
            lastEnd = i;
        } else if (buf[i] == '[') {
            ++brackets;
        }
    }
    const auto tail = static_cast<unsigned long>(len - (lastEnd + 1));
    // For "a=1\nb=2" there are 2 lines, no brackets and a tail of 3 characters, plus 1 for its
    // terminator.
    const unsigned long bytes = sizeof(xIniFile) + lines * sizeof(xIniValue) + brackets * sizeof(xIniSection) + tail + 1;
    auto* block = static_cast<unsigned char*>(Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, eMemMgrTag_IO, false));
    if (!block) return nullptr;

    auto* ini = reinterpret_cast<xIniFile*>(block);
    std::memset(ini, 0, sizeof *ini);
    ini->Values = reinterpret_cast<xIniValue*>(block + sizeof(xIniFile));
    ini->Sections = reinterpret_cast<xIniSection*>(ini->Values + lines);
    char* lastLine = reinterpret_cast<char*>(ini->Sections + brackets);
    if (tail > 0) std::memcpy(lastLine, buf + lastEnd + 1, tail);
    lastLine[tail] = 0;
    // The last line end becomes the terminator, so buf needs none of its own. Without any line end
    // the whole text is in the copy, and buf is emptied to keep it from being parsed twice.
    if (len > 0) buf[lastEnd >= 0 ? lastEnd : 0] = 0;

    if (len > 0) ParseLines(ini, buf);
    ParseLines(ini, lastLine);
    return ini;
}

void xIniDestroy(xIniFile* ini) { Memory::FreeGlobalHeap(ini, Memory::GlobalHeapMain); }

int xIniGetInt(xIniFile* ini, const char* tok, int def) {
    const int i = FindValue(ini, tok, 0);
    if (i < 0) return def;
    // Text that does not start with a number gives 0, not def, and "12abc" gives 12.
    const long value = std::strtol(ini->Values[i].val, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float xIniGetFloat(xIniFile* ini, const char* tok, float def) {
    const int i = FindValue(ini, tok, 0);
    return i < 0 ? def : static_cast<float>(std::strtod(ini->Values[i].val, nullptr));
}

const char* xIniGetString(xIniFile* ini, const char* tok, const char* def) {
    const int i = FindValue(ini, tok, 0);
    return i < 0 ? def : ini->Values[i].val;
}

const char* xIniGetString(xIniFile* ini, const char* tok, const char* def, int& idx) {
    const int i = FindValue(ini, tok, idx);
    // Start with idx at 0. For matches at pairs 2 and 5, successive calls leave 3, 6 and then -1.
    idx = i < 0 ? -1 : i + 1;
    return i < 0 ? def : ini->Values[i].val;
}

xIniSection* xIniGetSection(xIniFile* ini, const char* sec) {
    if (!ini || !sec) return nullptr;
    for (int i = 0; i < ini->NumSections; ++i) {
        // Points into the record's own block, so it is valid only until xIniDestroy.
        if (xStricmp(ini->Sections[i].sec, sec) == 0) return &ini->Sections[i];
    }
    return nullptr;
}
