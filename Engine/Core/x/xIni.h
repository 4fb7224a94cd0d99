#pragma once
// The INI text reader. One pass cuts the caller's text into lines and pairs in place: keys, values
// and section names point into that text, which must outlive the file record. Lookups are linear,
// case-insensitive scans over all pairs, whatever section they stand in.

struct xIniValue {
    char* tok; ///< the key
    char* val; ///< the value (possibly empty)
};

struct xIniSection {
    char* sec;  ///< the section name
    int first;  ///< index of its first pair
    int count;  ///< pairs in the section
};

/// A parsed text; the pair table, the section table and a copy of the text's last line follow the
/// record in the same block.
struct xIniFile {
    int NumValues;
    int NumSections;
    xIniValue* Values;
    xIniSection* Sections;
    char name[256];     ///< not filled by the reader
    char pathname[256]; ///< not filled by the reader
};

/// Parses len bytes of buf, cutting it in place; null when no memory can be had. Lines are ended by
/// line feeds, carriage returns or both in any mix; "#" starts a comment line or ends a value.
xIniFile* xIniParse(char* buf, int len);
/// Frees the record (not the text); null does nothing.
void xIniDestroy(xIniFile* ini);
/// Value of the first pair whose key matches tok, as a decimal integer; def when none matches.
int xIniGetInt(xIniFile* ini, const char* tok, int def);
/// Value of the first pair whose key matches tok, as a float; def when none matches.
float xIniGetFloat(xIniFile* ini, const char* tok, float def);
/// Value text of the first pair whose key matches tok; def when none matches.
const char* xIniGetString(xIniFile* ini, const char* tok, const char* def);
/// Searches from pair idx: on a match returns its value and sets idx to the match + 1, otherwise
/// returns def and sets idx to -1. Repeated calls walk every pair with that key.
const char* xIniGetString(xIniFile* ini, const char* tok, const char* def, int& idx);
/// The first section whose name matches sec, or null.
xIniSection* xIniGetSection(xIniFile* ini, const char* sec);
