// Behaviour-tree and behaviour-set records as a level hands them over: the first blob as a tree,
// the second as a set whose root may name it, both fixed as loaded; the tree is checked and, when it
// passes, built, filed in the depot and run for a few frames by a client whose set is the second
// blob, with an event in between, then reset and ended.
#include "Engine/Core/x/xMemMgr.h"
#include "FuzzBlobs.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTBuilder.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTDepot.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTTreeValidator.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Source/Engine/Memory/ThreadStack.h"

#include <cstddef>
#include <cstdint>

namespace {

using FuzzBlobs::kMaxBlobs;
using FuzzBlobs::Piece;
using Util::RTTID_IndexOfName;

constexpr uint32_t kFuzzScene = 0x46555A5A; // 'FUZZ'
constexpr uint64_t kTreeUid = 1;
constexpr uint64_t kSetUid = 2;

FuzzBlobs::Owner gOwner;

/// A client of the standard builders whose owner is a bare object.
class FuzzClient final : public zBTClient {
public:
    FuzzClient() {
        actionBuilder = &actions;
        conditionBuilder = &conditions;
    }
    xBase* GetOwner() override { return &owner; }
    float CalcDistanceSquareFromPos(const xVec3&) override { return 0.0f; }

    xBase owner;
    zBTActionBuilder actions{this};
    zBTConditionBuilder conditions{this};
};

bool Start() {
    if (!FuzzBlobs::StartWorld()) return false;
    Memory::CreateThreadStack(0x80000, 0);
    zSceneOpen(kFuzzScene);
    return globals.sceneCur != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 4 || size > 1 << 16) return 0;
    Piece pieces[kMaxBlobs];
    const int count = FuzzBlobs::Split(data, size, pieces);
    World::EntityHandleBase* handles[kMaxBlobs] = {};
    const uint32_t types[] = {RTTID_IndexOfName("BehaviorTree"), RTTID_IndexOfName("BehaviorSet")};
    for (int k = 0; k < count && k < 2; ++k)
        if (pieces[k].size > 0) handles[k] = FuzzBlobs::Insert(gOwner, kTreeUid + static_cast<uint64_t>(k), types[k], pieces[k].data, pieces[k].size);
    const int level = xMemPushBase();
    zBTFactory::SceneInit();
    zBTDepotTable::ItemEntry entry = {nullptr, kTreeUid};
    zBTDepot::depot = {&entry, 1, nullptr, 0};
    if (handles[0]) {
        const Domains::BlobRecord record = handles[0]->Record();
        const auto* tree = reinterpret_cast<const Zozu::BehaviorTree*>(record.data);
        if (tree && zBTTreeValidator::Validate(tree, record.bytes)) {
            entry.item = zBTBuilder::Build(tree);
            if (entry.item) entry.sourceID = entry.item->id;
        }
    }
    {
        FuzzClient client;
        client.SetupClient(kSetUid);
        client.Reset();
        // Without a set that names it, the tree runs as the root all the same.
        if (!client.treeSet.root) client.treeSet.root = entry.item;
        client.StartBehavior();
        for (int frame = 0; frame < 8; ++frame) {
            client.Update(1.0f / 60.0f);
            if (frame == 3) client.HandleEvent(nullptr, data[0] | (static_cast<unsigned int>(data[1]) << 8), nullptr);
        }
        client.Reset();
        client.StartBehavior();
        client.Update(1.0f / 60.0f);
        client.Exit();
    }
    zBTDepot::depot = {};
    zBTFactory::SceneExit();
    FuzzBlobs::ReleaseAll(handles, level);
    return 0;
}
