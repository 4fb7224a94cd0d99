#pragma once
// The movie kit's file opener: the loader asks it for every file a movie names.

#include "Platform/UIMovie/GFile.h"

class GFxFileOpener : public GRefCountBase {
public:
    /// A new file for the url, owned by the caller; null when there is none.
    virtual GFile* OpenFile(const char* url) = 0;
    /// The file's modification time; −1 when unknown.
    virtual int64_t GetFileModifyTime(const char* url);
    /// OpenFile, for loaders that pass more than a url.
    virtual GFile* OpenFileEx(const char* url);
};
