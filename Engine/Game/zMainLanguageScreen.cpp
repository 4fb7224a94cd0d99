// The console language table is the game's own. Whether a language is supported and which codes
// are European wait for the text subsystem: every language is taken as supported, and no code as
// European.
#include "Engine/Game/zMainLanguageScreen.h"

const ConsoleLanguageEntry gConsoleLanguageTable[kConsoleLanguageCount] = {
    {0, "JA_JP", "JA_JP"}, {1, "EN_UK", "EN_US"}, {2, "DE_DE", "DE_DE"}, {3, "FR_FR", "FR_FR"}, {4, "ES_ES", "ES_ES"},
    {5, "IT_IT", "IT_IT"}, {6, "NL_NL", "NL_NL"}, {8, "ZH_TW", "ZH_TW"}, {7, "ZH_CN", "ZH_CN"}, {9, "KO_KR", "KO_KR"},
};
char gConsoleLanguage[kLanguageCodeBytes] = {};
char gDefaultLanguage[kLanguageCodeBytes] = {};
char gLanguages[kMaxLanguages][kLanguageCodeBytes] = {};
int gLanguageCount = 0;
bool isNorthAmericanRegion = false;
bool isEuropeRegion = false;

bool AllOurLanguagesAreSupported() { return true; }
bool IsEuropeRegion(const char*) { return false; }
