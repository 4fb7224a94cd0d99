/*
 * Holds the language and region settings as plain globals and answers questions about language
 * codes by exact comparison. The start-up fills gConsoleLanguage from the table here and uses
 * AllOurLanguagesAreSupported to decide whether the language menu is needed.
 */
#include "Engine/Game/zMainLanguageScreen.h"

#include <cstring>
#include <iterator>

// Search by consoleLanguage rather than by index: 8 stands before 7. Only the row for 1 differs
// between the two columns.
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

namespace {

bool CodeIsOneOf(const char* code, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(code, list[i]) == 0) return true;
    return false;
}

constexpr const char* kNorthAmericanCodes[] = {"EN_US", "EN_CA", "FR_CA", "ES_MX"};

} // namespace

bool AllOurLanguagesAreSupported() {
    for (int i = 0; i < gLanguageCount && i < kMaxLanguages; ++i) {
        const char* code = gLanguages[i];
        // EN_US is sought in the North American column and found. EN_CA is sought there too but no
        // row has it, so a list with it gives false.
        const bool northAmerican = CodeIsOneOf(code, kNorthAmericanCodes, std::size(kNorthAmericanCodes));
        bool found = false;
        for (const ConsoleLanguageEntry& row : gConsoleLanguageTable)
            found = found || std::strcmp(code, northAmerican ? row.codeNorthAmerica : row.code) == 0;
        if (!found) return false;
    }
    return true;
}

bool IsEuropeRegion(const char* code) {
    static constexpr const char* kEuropeCodes[] = {"EN_UK", "DE_DE", "FR_FR", "ES_ES", "IT_IT", "PT_PT", "NL_NL",
                                                   "RU_RU", "FI_FI", "SV_SE", "DA_DK", "NO_NO", "GR_GR", "EN_AU"};
    // A null code gives false.
    return code && CodeIsOneOf(code, kEuropeCodes, std::size(kEuropeCodes));
}
