#pragma once
// A movie kit file of a texture: 18 header bytes read ahead of the file's data, whose length alone
// is the file size it was copied with.

#include "Source/Engine/Scaleform/GSFMemoryFile.h"

namespace Scaleform {

class GTextureMemoryFile final : public GSFMemoryFile {
public:
    static constexpr int kHeaderBytes = 18;

    /// A fresh file over the same bytes. Only plain memory files are ever registered, so there is
    /// no texture header to copy: it reads as zeros.
    explicit GTextureMemoryFile(const GSFMemoryFile& other) : GSFMemoryFile(other) {}
    ~GTextureMemoryFile() override = default;

    int Read(uint8_t* buffer, int count) override;
    bool ChangeSize(int newSize) override;

    unsigned char headerInfo[kHeaderBytes] = {};
};

} // namespace Scaleform
