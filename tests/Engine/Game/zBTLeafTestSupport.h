#pragma once
// A behaviour-tree client for leaf tests: an owner object, a distance measured from a fixed point,
// and a 40-slot blackboard of scene memory.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zGlobals.h"
#include "tests/TestSupport.h"

#include <cstring>

/// A record with every byte 0, as a test starts filling it.
template <typename Record>
Record Zeroed() {
    Record r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

class zBTLeafTestClient final : public zBTClient {
public:
    xBase* GetOwner() override { return owner; }
    float CalcDistanceSquareFromPos(const xVec3& pos) override {
        const float dx = pos.x - at.x, dy = pos.y - at.y, dz = pos.z - at.z;
        return dx * dx + dy * dy + dz * dz;
    }

    xBase* owner = nullptr;
    xVec3 at{};
};

class zBTLeafTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // What the case takes from the game's allocator lives in a memory level of its own, popped as a
        // scene's is when the case ends.
        memoryLevel_ = xMemPushBase();
        ASSERT_TRUE(client.blackboard.Setup(zBTClient::kBlackboardSlots));
    }
    void TearDown() override {
        globals.players = {};
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }

    int memoryLevel_ = 0;

    zBTLeafTestClient client;
};
