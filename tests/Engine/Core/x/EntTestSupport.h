#pragma once
// Game entities made by hand: a record in a zero-filled buffer, a model instance the test owns, and
// the `ent` trace lines the entity code prints.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Host/Harness.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

/// On `Base`: a fixture whose entities are made of handles takes WorldTest.
template <class Base = EngineTest>
class EntTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        xMemInitAllocList();
        // What the case takes from the game's allocator lives in a memory level of its own, popped as a
        // scene's is when the case ends.
        memoryLevel_ = xMemPushBase();
        std::memset(record_, 0, sizeof record_);
        Asset()->base.id = 0x1234;
        Asset()->base.baseFlags = 0x1;
        Asset()->flags = kEntVisible;
        for (auto& s : Asset()->Scale) s = 1.0f;
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        kit_.Release();
        xMemPopBase(memoryLevel_);
        Base::TearDown();
    }
    int memoryLevel_ = 0;

    /// The record, big enough for every record built on the entity base.
    Zozu::xEntAsset* Asset() { return reinterpret_cast<Zozu::xEntAsset*>(record_); }
    Zozu::xSimpleObjAsset* SimpleAsset() { return reinterpret_cast<Zozu::xSimpleObjAsset*>(record_); }

    static void SetVec(BE<float> (&to)[3], float x, float y, float z) {
        to[0] = x;
        to[1] = y;
        to[2] = z;
    }

    /// Gives the entity a SYSTEM or single-shape physics object of one body (KitBodies::Give).
    PhysicsKit::PhysicsBody& OneBody(xEnt& ent, xHavokPhysicsObject::PhysicsObjectType type, PhysicsKit::MotionType motion, bool active,
                                     float mass = 1.0f) {
        return kit_.Give(ent.physicsObject, type, motion, active, mass);
    }

    /// Runs `body` with the `ent` trace on and returns its lines.
    template <typename Body>
    static std::vector<std::string> EntTraceOf(Body body) {
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Ent));
        body();
        Host::GetHarness().SetTraces(0);
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        lines.pop_back();
        return lines;
    }

    KitBodies kit_;
    alignas(16) unsigned char record_[512];
    World::xOGModel model_;
};
using EntTest = EntTestOn<>;

/// The identity placement (the game's own g_I3 is filled only by its system start-up).
inline xMat4x3 Identity() {
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    return m;
}

/// Within a millionth.
inline bool Near(const xVec3& a, const xVec3& b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
