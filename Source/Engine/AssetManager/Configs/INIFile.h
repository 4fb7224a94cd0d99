#pragma once
// One INI file the loader read at start-up, kept as heap copies of its sections and entries so that
// the text can be freed right after parsing. Sections and keys are found by their pack name hash,
// so letter case matters.

#include "Source/Engine/Util/NodeList.h"

#include <cstdint>

namespace Configs {

/// One key and its value.
struct INIEntry {
    Util::NodeHeader links;
    uint32_t keyHash;
    char* keyString;
    char* valueString;
};

/// One section and its entries in file order.
struct INISection {
    Util::NodeHeader links;
    uint32_t nameHash;
    char* name;
    Util::NodeList<INIEntry> entryList;
};

class INIFile;

/// Where parsing stands in a text whose line ends have been turned into zero bytes.
struct ParseState {
    /// The next non-empty line, or null at the end of the text; its end goes to currLineEnd.
    char* GetNextLine();

    INISection* currSection;
    char* currLineBeg;
    char* currLineEnd; ///< one past the current line's last byte
    char* lastByteEOF; ///< one past the text's last byte
};

class INIFile {
public:
    /// Bytes of the name kept, terminator included.
    static constexpr int kNameBytes = 64;

    /// A new file record named `name` (cut to 63 characters) holding the section "Default"; null
    /// when the memory cannot be had.
    static INIFile* Create(const char* name);
    /// Frees the file with its sections and entries.
    static void Destroy(INIFile* file);

    /// Parses `length` bytes of text in place (line ends become zero bytes) into this file; lines
    /// before the first section header go to "Default". False when memory ran out part way.
    bool Parse(char* text, int length);
    /// Parses one line in place; the line ends at state->currLineEnd. False when memory ran out.
    bool ProcessLine(ParseState* state, char* line);

    /// The section of the name hash, or null.
    INISection* FindSection(uint32_t nameHash);
    /// The value of the first entry of the key in the section, or null.
    const char* GetValue(const char* section, const char* key);

    Util::NodeHeader links;
    char iniName[kNameBytes];
    Util::NodeList<INISection> sectionList;

private:
    INISection* FindOrAddSection(const char* name, int length);
};

} // namespace Configs
