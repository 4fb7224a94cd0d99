#pragma once
// The movie kit's file opener: every movie's bytes are already in asset memory, registered here as
// a memory file named after its asset; the kit opens them by base name and gets a fresh file with
// its own position over the same bytes.

#include "Platform/UIMovie/GFxFileOpener.h"
#include "Source/Engine/Util/PoolList.h"

namespace Scaleform {

class GSFMemoryFile;

class FileOpener final : public GFxFileOpener {
public:
    static constexpr int kMaxFiles = 96;

    FileOpener();
    ~FileOpener() override;

    /// Registers a file (the list takes a reference); false when the list is full.
    bool AddMemFile(GSFMemoryFile* file);
    /// Drops the first registered file of the url's base name; an unknown name is ignored.
    void RemoveFile(const char* url);
    /// Drops the registered file over these bytes; files over other bytes are ignored.
    void RemoveFileOver(const void* memory);
    /// A new file over the registered bytes of the url's base name ("…tga" names give a texture
    /// file), owned by the caller; null for a name that is not registered or when the kit has no room.
    GFile* OpenFile(const char* url) override;
    void SetSpam(bool on) { mSpam = on; }

    Util::PoolList<GSFMemoryFile*> fileList{kMaxFiles, eMemMgrTag_Scaleform};
    bool mSpam = false;

private:
    Util::PoolListBase::NodeHeader* Find(const char* url);
};

/// The part of a path after its last '/' (the whole path when it has none).
const char* BaseName(const char* path);

} // namespace Scaleform
