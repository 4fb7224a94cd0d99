// NPC pools as a level hands them over: each blob made into a pool through its type's fix and create
// callbacks (which refuse an id list that runs past the blob), set up, asked to stage an NPC, to
// reserve and release one, and reset. Their ids name the other blobs, none of them an NPC.
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCGenericPool.h"
#include "Engine/Game/zScene.h"
#include "FuzzBlobs.h"

#include <cstddef>
#include <cstdint>

namespace {

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

constexpr uint32_t kTypes[] = {Util::RTTID_IndexOfName("NPCGenericPool")};
constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'

FuzzBlobs::Owner gOwner;

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    zSceneOpen(kFuzzScene);
    return globals.sceneCur != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 1 << 16) return 0;
    // Blob k has id k + 1.
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    FuzzBlobs::InsertTyped(gOwner, pieces, count, kTypes, handles);
    const int level = xMemPushBase();
    for (int k = 0; k < count; ++k) {
        if (handles[k]) handles[k]->Activate(Util::Referrer{});
        xBase* object = zSceneFindObject(static_cast<uint64_t>(k + 1));
        if (!object || object->baseType != kTypes[0]) continue;
        auto* pool = static_cast<zNPCGenericPool*>(object);
        pool->Setup();
        zNPCGenericPool_HandleEvent(nullptr, pool, zNPCGenericPool::kEventActivateNPC, nullptr);
        pool->Release(pool->ReserveNext(1));
        zNPCGenericPool_HandleEvent(nullptr, pool, kEventReset, nullptr);
    }
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
