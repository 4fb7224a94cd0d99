/*
 * Serves the kit's file requests from a list of memory files. The list holds one reference to each
 * file, taken in AddMemFile and dropped on removal or destruction. OpenFile never hands out the
 * listed object but a new one built from it, so each open gets its own.
 */
#include "Source/Engine/Scaleform/FileOpener.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/GTextureMemoryFile.h"

#include <cstring>

namespace Scaleform {

const char* BaseName(const char* path) {
    if (!path) return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

FileOpener::FileOpener() = default;

FileOpener::~FileOpener() {
    for (Util::PoolListBase::NodeHeader* n = fileList.First(); n != fileList.End(); n = n->next) Util::PoolList<GSFMemoryFile*>::Value(n)->Release();
    fileList.Clear();
}

bool FileOpener::AddMemFile(GSFMemoryFile* file) {
    if (!file) return false;
    // The list is not grown past its pool; a refused file gains no reference.
    if (fileList.size >= fileList.poolSize) {
        OSReport("Scaleform::FileOpener: no room for \"%s\"; the movie cannot be opened\n", file->GetFilePath());
        return false;
    }
    file->AddRef();
    fileList.PushBack(file);
    return true;
}

Util::PoolListBase::NodeHeader* FileOpener::Find(const char* url) {
    // Only the requested path is cut to its last component. The stored path is compared whole, so
    // a file registered with a directory in its path is never found; among equal names the first
    // wins.
    const char* name = BaseName(url);
    for (Util::PoolListBase::NodeHeader* n = fileList.First(); n != fileList.End(); n = n->next) {
        const char* path = Util::PoolList<GSFMemoryFile*>::Value(n)->GetFilePath();
        if (path && std::strcmp(path, name) == 0) return n;
    }
    return nullptr;
}

void FileOpener::RemoveFile(const char* url) {
    Util::PoolListBase::NodeHeader* n = Find(url);
    if (!n) return;
    // The file pointer is taken out before Erase, as the node must not be read afterwards.
    GSFMemoryFile* file = Util::PoolList<GSFMemoryFile*>::Value(n);
    fileList.Erase(n);
    file->Release();
}

void FileOpener::RemoveFileOver(const void* memory) {
    for (Util::PoolListBase::NodeHeader* n = fileList.First(); n != fileList.End(); n = n->next) {
        GSFMemoryFile* file = Util::PoolList<GSFMemoryFile*>::Value(n);
        if (file->filemem != memory) continue;
        fileList.Erase(n);
        file->Release();
        // Stops at the first match, since the loop cannot step on from an erased node.
        return;
    }
}

GFile* FileOpener::OpenFile(const char* url) {
    Util::PoolListBase::NodeHeader* n = Find(url);
    if (!n) return nullptr;
    const GSFMemoryFile& found = *Util::PoolList<GSFMemoryFile*>::Value(n);
    const char* name = BaseName(url);
    const size_t length = std::strlen(name);
    GSFMemoryFile* file = nullptr;
    // The length test keeps the pointer inside the name: "icon.tga" has 8 characters and is
    // compared from index 5. The match is case-sensitive and does not require the dot.
    if (length >= 3 && std::strcmp(name + length - 3, "tga") == 0) file = new GTextureMemoryFile(found);
    else file = new GSFMemoryFile(found);
    if (file) file->SetRefCountMode(1);
    return file;
}

} // namespace Scaleform
