/*
 * Turns INI text into lists of sections and entries and looks values up in them. Parse first makes
 * every line end a zero byte, then passes one line at a time to ProcessLine, which either changes
 * the current section or appends an entry to it. ParseState carries that section and the line
 * bounds from line to line. The parser writes into the caller's buffer, but names, keys and values
 * are stored as separate heap copies, which Destroy frees along with their records.
 */
#include "Source/Engine/AssetManager/Configs/INIFile.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/AssetManager/AssetNew.h"
#include "Source/Engine/AssetManager/NameHash.h"
#include "Source/Shared/TextTrim.h"

#include <cstddef>
#include <cstring>

namespace Configs {

namespace {

// A heap copy of `length` bytes with a terminator; null when the memory cannot be had.
char* CopyText(const char* text, int length) {
    auto* copy = static_cast<char*>(Memory::AllocGlobalHeap(static_cast<unsigned long>(length) + 1, Memory::GlobalHeapMain, eMemMgrTag_AssetManager, false));
    if (!copy) return nullptr;
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    return copy;
}

// Cuts white space (every kind: this format's blanks) from both ends of [begin, end).
void Trim(const char*& begin, const char*& end) { Shared::TrimRange(begin, end, Shared::IsAsciiSpace); }

void FreeText(char* text) { Memory::FreeGlobalHeap(text, Memory::GlobalHeapMain); }

} // namespace

// Starts from the end of the previous line and skips runs of zero bytes, so blank lines and the
// two bytes of a CR LF pair yield no empty lines. That end was fixed before ProcessLine wrote its
// own zero bytes, so the tail of a cut comment is not taken for a new line.
char* ParseState::GetNextLine() {
    char* p = currLineEnd;
    while (p < lastByteEOF && *p == '\0') ++p;
    if (p >= lastByteEOF) return nullptr;
    currLineBeg = p;
    while (p < lastByteEOF && *p != '\0') ++p;
    currLineEnd = p;
    return currLineBeg;
}

INIFile* INIFile::Create(const char* name) {
    INIFile* file = AssetManager::New<INIFile>();
    if (!file) return nullptr;
    std::strncpy(file->iniName, name, kNameBytes - 1);
    // strncpy writes no terminator when the name fills all 63 bytes.
    file->iniName[kNameBytes - 1] = '\0';
    if (!file->FindOrAddSection("Default", 7)) {
        Destroy(file);
        return nullptr;
    }
    return file;
}

void INIFile::Destroy(INIFile* file) {
    if (!file) return;
    for (Util::NodeHeader* s = file->sectionList.First(); s != file->sectionList.End();) {
        INISection* section = Util::NodeList<INISection>::Of(s);
        // Both loops read the next link before the record holding it is freed.
        s = s->next;
        for (Util::NodeHeader* e = section->entryList.First(); e != section->entryList.End();) {
            INIEntry* entry = Util::NodeList<INIEntry>::Of(e);
            e = e->next;
            FreeText(entry->keyString);
            FreeText(entry->valueString);
            AssetManager::Delete(entry);
        }
        FreeText(section->name);
        AssetManager::Delete(section);
    }
    AssetManager::Delete(file);
}

INISection* INIFile::FindSection(uint32_t nameHash) {
    for (Util::NodeHeader* s = sectionList.First(); s != sectionList.End(); s = s->next) {
        INISection* section = Util::NodeList<INISection>::Of(s);
        if (section->nameHash == nameHash) return section;
    }
    return nullptr;
}

INISection* INIFile::FindOrAddSection(const char* name, int length) {
    // Sections are matched by hash alone, so a header that appears twice continues the earlier
    // section instead of starting a second one. The name need not be terminated; only `length`
    // bytes are used.
    const uint32_t hash = AssetManager::PackNameHash(name, length);
    if (INISection* found = FindSection(hash)) return found;
    INISection* section = AssetManager::New<INISection>();
    char* copy = section ? CopyText(name, length) : nullptr;
    // Covers both a missing record and a missing name copy; nothing has been linked yet, so the
    // list stays as it was.
    if (!copy) {
        AssetManager::Delete(section);
        return nullptr;
    }
    section->nameHash = hash;
    section->name = copy;
    sectionList.PushBack(section);
    return section;
}

const char* INIFile::GetValue(const char* sectionName, const char* key) {
    INISection* section = FindSection(AssetManager::PackNameHash(sectionName));
    if (!section) return nullptr;
    const uint32_t hash = AssetManager::PackNameHash(key);
    for (Util::NodeHeader* e = section->entryList.First(); e != section->entryList.End(); e = e->next) {
        INIEntry* entry = Util::NodeList<INIEntry>::Of(e);
        // Duplicate keys are all kept in file order, so the earliest one wins. The returned text
        // stays owned by the entry.
        if (entry->keyHash == hash) return entry->valueString;
    }
    return nullptr;
}

bool INIFile::Parse(char* text, int length) {
    if (length < 0) length = 0;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == 0x00 || c == 0x0A || c == 0x0C || c == 0x0D) text[i] = '\0';
    }
    ParseState state{};
    state.currSection = FindOrAddSection("Default", 7);
    state.lastByteEOF = text + length;
    state.currLineBeg = text;
    // The first line is measured here instead of by GetNextLine, which would skip leading zero
    // bytes. If the text opens with a line break, this line is empty and ProcessLine ignores it.
    state.currLineEnd = text;
    while (state.currLineEnd < state.lastByteEOF && *state.currLineEnd != '\0') ++state.currLineEnd;
    for (char* line = text; line; line = state.GetNextLine()) {
        // Only lack of memory stops the parse; sections and entries added before that stay in the
        // file.
        if (!ProcessLine(&state, line)) {
            OSReport("INI file %s: out of memory while parsing\n", iniName);
            return false;
        }
    }
    return true;
}

bool INIFile::ProcessLine(ParseState* state, char* line) {
    char* end = state->currLineEnd;
    while (line < end && Shared::IsAsciiSpace(*line)) ++line;
    // Comments, scanned from the line's end so that runs of '/' behave as the scan order decides.
    for (char* p = end; p-- > line;) {
        // Going backwards, "a///b" is cut at the second slash and keeps "a/", because the first
        // slash then has a zero byte after it. Quotes are not considered: a '#' or ';' inside a
        // quoted value cuts it too.
        if (*p == '#' || *p == ';') *p = '\0';
        else if (*p == '/' && p + 1 < end && p[1] == '/') *p = '\0';
    }
    const char* stop = line;
    while (stop < end && *stop != '\0') ++stop;
    const char* begin = line;
    Trim(begin, stop);
    if (begin == stop) return true;
    if (*begin == '[') {
        const char* nameBegin = begin + 1;
        // A header with no ']' takes the rest of the line as its name; text after the ']' is
        // ignored.
        const char* nameEnd = nameBegin;
        while (nameEnd < stop && *nameEnd != ']') ++nameEnd;
        Trim(nameBegin, nameEnd);
        INISection* section = FindOrAddSection(nameBegin, static_cast<int>(nameEnd - nameBegin));
        if (!section) return false;
        state->currSection = section;
        return true;
    }
    const char* equals = begin;
    while (equals < stop && *equals != '=') ++equals;
    // The first '=' divides the line, so "a=b=c" gives key "a" and value "b=c". A line without one
    // is skipped and does not count as a failure.
    if (equals == stop) return true;
    const char* valueBegin = equals + 1;
    const char* valueEnd = stop;
    Trim(valueBegin, valueEnd);
    // A quoted value ends at the next quote, or at the line's end if there is none. Blanks inside
    // the quotes survive because trimming is already done: k = " a " x stores " a ".
    if (valueBegin < valueEnd && *valueBegin == '"') {
        ++valueBegin;
        valueEnd = valueBegin;
        while (valueEnd < stop && *valueEnd != '"') ++valueEnd;
    }
    const char* keyBegin = begin;
    const char* keyEnd = equals;
    Trim(keyBegin, keyEnd);
    // An empty key or value, even a quoted one, makes no entry, so a later lookup gives null and
    // not an empty string.
    if (valueBegin == valueEnd || keyBegin == keyEnd || !state->currSection) return true;
    INIEntry* entry = AssetManager::New<INIEntry>();
    if (!entry) return false;
    entry->keyHash = AssetManager::PackNameHash(keyBegin, static_cast<int>(keyEnd - keyBegin));
    entry->keyString = CopyText(keyBegin, static_cast<int>(keyEnd - keyBegin));
    entry->valueString = CopyText(valueBegin, static_cast<int>(valueEnd - valueBegin));
    // One copy may exist without the other. The entry is not on a list yet, so Destroy would never
    // reach it and it has to be freed here.
    if (!entry->keyString || !entry->valueString) {
        FreeText(entry->keyString);
        FreeText(entry->valueString);
        AssetManager::Delete(entry);
        return false;
    }
    state->currSection->entryList.PushBack(entry);
    return true;
}

} // namespace Configs

// The lists link records through their first member.
static_assert(offsetof(Configs::INIEntry, links) == 0 && offsetof(Configs::INISection, links) == 0 && offsetof(Configs::INIFile, links) == 0);
