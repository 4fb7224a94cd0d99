#pragma once
// A real swarm made from a record in memory (no model, no template), its members placed where a test
// puts them, every event it receives heard; the random generator fed or seeded by the test.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>
#include <vector>

namespace SwarmTest {

/// One event the swarm received.
struct Heard {
    xBase* from;
    unsigned int event;
    bool hasParam;
    int16_t param;
};

inline std::vector<Heard>& Log() {
    static std::vector<Heard> log;
    return log;
}

/// Notes the event, then hands it to the swarm as its own callback would.
inline void Hear(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    const int16_t value = params ? static_cast<const Zozu::EventActionOneInt*>(params)->param0.Get() : 0;
    Log().push_back({from, event, params != nullptr, value});
    zNPCBase::EventWrapper(from, to, event, params);
}

/// The generator seeded with a fixed word: the same draws on every run.
inline void Seed(uint32_t seed) {
    xRandNS::state[0] = seed;
    for (int i = 1; i < xRandNS::kStateWords; ++i)
        xRandNS::state[i] = 1812433253u * (xRandNS::state[i - 1] ^ (xRandNS::state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    xRandNS::left = 1;
    xRandNS::initf = 1;
}

} // namespace SwarmTest

/// A swarm of the swarm type over its own record, with the NPC factory it needs.
class SwarmRig {
public:
    static constexpr uint64_t kSwarmID = 0x00000002000ABCDEull;
    static constexpr unsigned int kFactoryBytes = 64 * 1024;

    /// Initialises and activates a swarm of `members` slots placed at `placed`.
    void Make(int32_t members, float period, uint32_t spawnType = zNPCGenericSwarm::kSpawnSwarmPop, xVec3 placed = {0.0f, 0.0f, 0.0f}) {
        block_ = Memory::AllocGlobalHeap(kFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kFactoryBytes, nullptr);
        SwarmTest::Log().clear();
        record.MemberNumber = members;
        record.SpawnPeriod = period;
        record.npc.SpawnType = spawnType;
        record.npc.EntAsset.Pos[0] = placed.x;
        record.npc.EntAsset.Pos[1] = placed.y;
        record.npc.EntAsset.Pos[2] = placed.z;
        for (auto& s : record.npc.EntAsset.Scale) s = 1.0f;
        // The record names the swarm and states its type, as a loaded one does after its fix-up; the
        // swarm takes both from it as an NPC's load does. Its kind is its constructor's.
        record.npc.base.id = kSwarmID;
        record.npc.base.baseType = Util::RTTID_IndexOfName("GenericSwarm");
        swarm.npcAsset = &record.npc;
        swarm.type = &npcTypeGenericSwarm;
        xBaseInit(&swarm, &record.npc.base);
        swarm.baseFlags = kNPCBaseFlags;
        swarm.eventFunc = SwarmTest::Hear;
        swarm.Initialize(&swarm.npcStatus);
        swarm.Activate(&swarm.npcStatus);
        swarm.activated = true;
    }
    /// Sets the spawn data (the pop radius or, as 64 bits, the emit move point) and activates again.
    void SpawnData(float radius) { Shared::StoreBE<float>(record.npc.spawnSettings, radius); }
    void SpawnData(uint64_t movePoint) { Shared::StoreBE<uint64_t>(record.npc.spawnSettings, movePoint); }
    void Free() {
        if (!block_) return;
        swarm.Uninitialize(&swarm.npcStatus);
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        block_ = nullptr;
    }
    /// The lowest free slot made alive at the point; its slot.
    int Live(const xVec3& at) {
        const int before = swarm.GetNumberOfChildren();
        int slot = 0;
        while (slot < before && swarm.IsMemberAlive(slot)) ++slot;
        swarm.SpawnNewMember();
        if (slot < before && swarm.entities[slot]->frame) swarm.entities[slot]->frame->mat.pos = at;
        return slot;
    }
    int LiveCount() const {
        int n = 0;
        for (int i = 0; i < swarm.numberOfSwarmers; ++i) n += swarm.IsMemberAlive(i);
        return n;
    }

    Zozu::GenericSwarm record{};
    zNPCGenericSwarm swarm;

private:
    void* block_ = nullptr;
};
