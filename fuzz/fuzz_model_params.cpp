// A model blob's 'FNIM' parameter block as a character reads it: the blob (the input after its first
// byte, whose low bit picks the boy, whose defaults differ) is registered, its block found, and the
// character takes its movement tuning from it and traces it. The block is then copied
// into memory of exactly its size, so that a read past it is caught, and read again.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zCommonPlayerTuning.h"
#include "Engine/Game/zEnt.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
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
#include <cstring>
#include <memory>

namespace {

constexpr uint64_t kModelID = 0x40;

class ParamsOwner : public Domains::MemCallbacks {
public:
    void Relocating(Domains::MemHandle*) override {}
} gParamsOwner;

class TuningPlayer : public zCommonPlayer {
public:
    xVec3 GetGoodPos(zPlayer*, int) override { return {0.0f, 0.0f, 0.0f}; }
    float GetCapsuleHeight() override { return 1.0f; }
    float GetRigidBodyHeight() override { return 1.0f; }
};

bool Start() {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    Memory::CreateFrameAllocators();
    xMemInitAllocList();
    return System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule});
}

// The character tuned from the block, its tuning line made.
void Tune(TuningPlayer& p, xModelAssetParam* block, uint16_t size) {
    p.parameters = block;
    p.parametersSize = size;
    p.ParseIni();
    p.RefuseBadSpeedTables();
    char line[kTuningLineChars];
    zCommonPlayerTuningLine(p, line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 1 || size > 1 << 17) return 0;
    // Messages about bad entries would drown the fuzzer's own output.
    Host::GetHarness().SetCapture(true);
    Host::GetHarness().ClearCaptured();
    static TuningPlayer player;
    player.eName = data[0] & 1 ? PLAYER_JORY : PLAYER_OSRIC;
    ++data;
    --size;

    Domains::MemVolume* main = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    Domains::MemHandle* memory = size > 0 ? main->Acquire(static_cast<int>(size), -1, &gParamsOwner) : nullptr;
    if (memory) std::memcpy(memory->Data(), data, size);
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[Util::RTTID_IndexOfName("RawBlob")].wmlType),
                            static_cast<int32_t>(size), memory, 0, 1, 0, nullptr};
    World::EntityHandleBase* handle = Domains::BlobGlob::InsertBlobloid(kModelID, &arg, 0x4, nullptr);
    if (!handle) return 0;

    uint16_t blockSize = 0;
    xModelAssetParam* block = zEntGetModelParams(kModelID, &blockSize);
    Tune(player, block, block ? blockSize : 0);
    if (block) {
        auto exact = std::make_unique<unsigned char[]>(blockSize);
        std::memcpy(exact.get(), block, blockSize);
        Tune(player, reinterpret_cast<xModelAssetParam*>(exact.get()), blockSize);
    }

    handle->RemoveEntityFromWorld();
    World::GetEntityManager()->RemoveHandle(handle);
    Memory::updateFrameAllocator.Reset();
    Domains::dynaMemModule->Update(0);
    return 0;
}
