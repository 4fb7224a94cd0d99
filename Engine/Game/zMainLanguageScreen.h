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

/// Every language of the game's list is supported.
bool AllOurLanguagesAreSupported();
/// The code belongs to the European region.
bool IsEuropeRegion(const char* code);
