#pragma once
// The disc languages: a table of locale codes, each with one flag bit, and the union of the flags
// of the languages found on the disc.

/// One disc language: its locale code and its flag.
struct RegionFlagEntry {
    const char* code;
    int flag;
};

/// Rows of gRegionFlagTable.
constexpr int gRegionFlagTableSize = 20;
/// "EN_US" to "PO_PO"; row i has the flag 1 << i.
extern const RegionFlagEntry gRegionFlagTable[gRegionFlagTableSize];
/// Union of the flags of the languages set so far.
extern int gDiscConfig;

/// Adds the flag of a locale code (matched exactly, case included) to gDiscConfig; an unknown code
/// changes nothing.
void xRegionSetDiscLanguage(const char* code);
