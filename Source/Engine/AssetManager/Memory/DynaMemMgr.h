#pragma once
// The three asset memory volumes, and the release of a block of any of them.

#include "Source/Engine/AssetManager/Memory/MemVolume.h"

namespace Domains {

class DynaMemMgr {
public:
    /// The volume of an index; null before the dynamic-memory module has started or for a bad index.
    static MemVolume* GetVolume(enVolIdx index);

    MemVolume memVolume[MEMVOL_COUNT];
};

namespace DynaMem {
/// Unlocks and releases a block of whichever volume holds it; none and the null handle are ignored.
void Release(MemHandle* h);
} // namespace DynaMem

} // namespace Domains
