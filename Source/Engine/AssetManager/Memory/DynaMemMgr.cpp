/*
 * Looks up a volume by index, and releases a block through the volume that its own entry names, so
 * a caller needs only the handle.
 */
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"

#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"

namespace Domains {

MemVolume* DynaMemMgr::GetVolume(enVolIdx index) {
    DynaMemMgr* mgr = dynaMemModule->memMgr;
    if (!mgr || index < 0 || index >= MEMVOL_COUNT) return nullptr;
    return &mgr->memVolume[index];
}

void DynaMem::Release(MemHandle* h) {
    if (!h || !h->entry) return;
    h->Unlock();
    if (MemVolume* v = DynaMemMgr::GetVolume(static_cast<enVolIdx>(h->entry->volIndex))) v->Release(h);
}

} // namespace Domains
