#pragma once
// The game's languages: the console language's code, the default and the list of languages the disc
// offers, and the region the game runs in.

#include <cstdint>

/// Characters of a language code, terminator included.
constexpr int kLanguageCodeBytes = 8;
/// Languages the list holds.
constexpr int kMaxLanguages = 16;
/// Rows of the console language table.
constexpr int kConsoleLanguageCount = 10;

/// A console language and its code outside and inside North America.
struct ConsoleLanguageEntry {
    uint8_t consoleLanguage;
    char code[kLanguageCodeBytes];
    char codeNorthAmerica[kLanguageCodeBytes];
};

extern const ConsoleLanguageEntry gConsoleLanguageTable[kConsoleLanguageCount];
extern char gConsoleLanguage[kLanguageCodeBytes];
extern char gDefaultLanguage[kLanguageCodeBytes];
extern char gLanguages[kMaxLanguages][kLanguageCodeBytes];
extern int gLanguageCount;
extern bool isNorthAmericanRegion;
extern bool isEuropeRegion;

/// Every code of the game's list is one the console language table yields (a North-American code
/// from its North-America column, any other from the other); true for an empty list.
bool AllOurLanguagesAreSupported();
/// The code is one of the European region's, compared exactly.
bool IsEuropeRegion(const char* code);
