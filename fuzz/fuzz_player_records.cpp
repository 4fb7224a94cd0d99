// The player framework's level records as a level hands them over: a player animation sequence,
// whose entries a player's custom animation action walks through from first to last and round again,
// and a player location connector, made through its type's create callback, set up at scene begin,
// asked to place its widgets and released at scene end; beside the objects they may name (animation
// blobs, simple objects, other connectors).
#include "Engine/Core/x/xMemMgr.h"
#include "FuzzBlobs.h"
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerLocationEnt.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/PlayerAnimSeq.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"

#include <cstddef>
#include <cstdint>

namespace {

using Util::RTTID_IndexOfName;

constexpr uint32_t kSequenceType = RTTID_IndexOfName("PlayerAnimSeq");
constexpr uint32_t kConnectorType = RTTID_IndexOfName("Player_Location_Ent_Connector");
constexpr uint32_t kNeighbourTypes[] = {RTTID_IndexOfName("ComboAnimBlob"), RTTID_IndexOfName("SimpleObjectOG"), kConnectorType};
constexpr size_t kNeighbourTypeCount = sizeof kNeighbourTypes / sizeof kNeighbourTypes[0];
constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'
constexpr unsigned int kSceneBegin = 0xD576CA21;
constexpr unsigned int kSceneEnd = 0x2DE3146B;

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;

FuzzBlobs::Owner gOwner;

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    zSceneOpen(kFuzzScene);
    return globals.sceneCur != nullptr;
}

// Starts the sequence and moves it on, entry by entry, twice its length (a looping sequence goes
// round again), as the buffers' swaps would.
void WalkSequence(const Zozu::PlayerAnimSeq* sequence) {
    zPlayerCustomAnim custom;
    custom.StartSequence(sequence);
    xAnimState state{};
    state.CallbackData = static_cast<zPlayerAction*>(&custom);
    xAnimTransition swap{};
    swap.Dest = &state;
    const uint32_t steps = 2 * (sequence->Entries.count.Get() < 8 ? sequence->Entries.count.Get() : 8);
    for (uint32_t i = 0; i < steps; ++i) {
        zPlayerCustomAnim::anNewStateCB(&swap, nullptr, nullptr);
        custom.NextEntry();
    }
}

void RunConnector(xBase* object) {
    auto* connector = static_cast<zPlayerLocationEntConnector*>(object);
    connector->HandleEvent(nullptr, kSceneBegin, nullptr);
    connector->HandleEvent(nullptr, Zozu::WmlTypeID("Move to Player Location"), nullptr);
    connector->HandleEvent(nullptr, kSceneEnd, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 4 || size > 1 << 16) return 0;
    // The first byte picks the record's type; each later blob's first byte picks a neighbour's type;
    // the rest is the blob. Blob k has id k + 1.
    const uint32_t recordType = data[0] % 2 ? kConnectorType : kSequenceType;
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data + 1, size - 1, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    for (int k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (p.size < 2) continue;
        const uint32_t tid = k == 0 ? recordType : kNeighbourTypes[p.data[0] % kNeighbourTypeCount];
        handles[k] = FuzzBlobs::Insert(gOwner, static_cast<uint64_t>(k + 1), tid, p.data + 1, p.size - 1);
    }
    const int level = xMemPushBase();
    for (int k = count - 1; k >= 0; --k)
        if (handles[k]) handles[k]->Activate(Util::Referrer{});
    if (recordType == kSequenceType) {
        World::EntityManager* manager = World::GetEntityManager();
        if (void* record = manager->FindRecord(1, kSequenceType, sizeof(Zozu::PlayerAnimSeq)))
            WalkSequence(static_cast<const Zozu::PlayerAnimSeq*>(record));
    } else if (xBase* connector = zSceneFindObject(1)) {
        zSceneAddObject(globals.sceneCur, connector);
        RunConnector(connector);
        zSceneRemoveObject(globals.sceneCur, connector);
    }
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
