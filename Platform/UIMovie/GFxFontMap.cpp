/*
 * Keeps font replacements in a fixed array searched front to back by exact, case-sensitive name;
 * the setter and the lookup go through the same search, so a name has at most one entry.
 */
#include "Platform/UIMovie/GFxFontMap.h"

#include <cstring>

bool GFxFontMap::MapFont(const char* fontName, const char* newFontName, MapFontFlags flags, float scaleFactor)
{
    // The length test keeps the copies below inside their 64-byte buffers: 63 characters plus the
    // terminator.
    if (fontName == nullptr || newFontName == nullptr || fontName[0] == '\0' || newFontName[0] == '\0'
        || std::strlen(fontName) > kMaxNameLength || std::strlen(newFontName) > kMaxNameLength)
        return false;
    MapEntry* entry = const_cast<MapEntry*>(GetFontMapping(fontName));
    if (entry == nullptr) {
        if (count_ == kMaxEntries)
            return false;
        entry = &entries_[count_++];
        std::strcpy(entry->Name, fontName);
    }
    std::strcpy(entry->NewName, newFontName);
    entry->Flags = flags;
    entry->ScaleFactor = scaleFactor;
    return true;
}

const GFxFontMap::MapEntry* GFxFontMap::GetFontMapping(const char* fontName) const
{
    if (fontName == nullptr)
        return nullptr;
    for (int i = 0; i < count_; ++i)
        if (std::strcmp(entries_[i].Name, fontName) == 0)
            return &entries_[i];
    return nullptr;
}
