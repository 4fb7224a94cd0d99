/*
 * Collects the disc's languages as bits in gDiscConfig, looking each code up in the table.
 */
#include "Engine/Core/x/xRegion.h"

#include <cstring>

const RegionFlagEntry gRegionFlagTable[gRegionFlagTableSize] = {
    {"EN_US", 0x1},    {"EN_UK", 0x2},    {"DA_DK", 0x4},    {"NL_NL", 0x8},     {"FI_FI", 0x10},
    {"FR_FR", 0x20},   {"DE_DE", 0x40},   {"GR_GR", 0x80},   {"IT_IT", 0x100},   {"JA_JP", 0x200},
    {"KO_KR", 0x400},  {"NO_NO", 0x800},  {"PT_PT", 0x1000}, {"PT_BZ", 0x2000},  {"RU_RU", 0x4000},
    {"ES_ES", 0x8000}, {"SV_SE", 0x10000}, {"AR_AE", 0x20000}, {"CZ_CZ", 0x40000}, {"PO_PO", 0x80000},
};

int gDiscConfig = 0;

void xRegionSetDiscLanguage(const char* code) {
    for (const RegionFlagEntry& row : gRegionFlagTable) {
        if (std::strcmp(row.code, code) == 0) {
            // The bits are only ever added, so order and repeats don't matter: EN_US then FR_FR
            // gives 0x1 | 0x20 = 0x21.
            gDiscConfig |= row.flag;
            return;
        }
    }
}
