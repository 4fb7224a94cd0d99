#pragma once
// A scene for decal tests: one room whose static body is a flat floor at y = 0 over x, z in
// [−10, 10] (facing up), the decal store entered, and helpers for decal records and placements.

#include "Engine/Core/x/xDecal.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zGlobals.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <string>
#include <vector>

class DecalSceneTest : public LevelSceneObjectTest {
protected:
    static constexpr uint64_t kDecalTestRoom = 0x0D10;

    // The decal store and the case's scene live in the case's memory level.
    void SetUp() override {
        LevelSceneObjectTest::SetUp();
        xHavok_DeleteAndCreate();
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        kit_.Release();
        LevelSceneObjectTest::TearDown();
    }

    /// Loads the records with the room, gives the room its floor of `cells` × `cells` squares (two
    /// triangles each) and enters the decal store.
    bool LoadDecalScene(std::vector<TestRecord> records, int cells = 1) {
        const std::string ent =
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12";
        records.push_back({kDecalTestRoom, "BSP", 1, ent + "\n  u8 1 1\n  pad 6\n  u64 0", "", {}, ""});
        if (!LoadRecords(records)) return false;
        auto* room = Find<xBSP>(kDecalTestRoom);
        if (!room) return false;
        std::vector<PhysicsKit::Vec3> verts;
        std::vector<uint32_t> tris;
        const float step = 20.0f / static_cast<float>(cells);
        for (int i = 0; i <= cells; ++i)
            for (int k = 0; k <= cells; ++k) verts.push_back({-10.0f + step * static_cast<float>(i), 0.0f, -10.0f + step * static_cast<float>(k)});
        auto at = [cells](int i, int k) { return static_cast<uint32_t>(i * (cells + 1) + k); };
        for (int i = 0; i < cells; ++i) {
            for (int k = 0; k < cells; ++k) {
                tris.insert(tris.end(), {at(i, k), at(i, k + 1), at(i + 1, k)});
                tris.insert(tris.end(), {at(i + 1, k), at(i, k + 1), at(i + 1, k + 1)});
            }
        }
        kit_.Start();
        PhysicsKit::PhysicsShape* floor =
            PhysicsKit::PhysicsShape::createTriangleMesh(verts.data(), static_cast<int>(verts.size()), tris.data(), static_cast<int>(tris.size() / 3));
        kit_.Track(room->physicsObject);
        const bool made = room->physicsObject.CreateFromCollisionShape(floor, {1.0f, 1.0f, 1.0f}, {}, eFixedLayer, PhysicsKit::MotionType::Fixed, 0.0f,
                                                                        0.5f, 0.4f, 0.0f, 0.05f, PhysicsKit::MotionQuality::Invalid, nullptr);
        floor->removeReference();
        xDecal::scene_enter();
        globals.update_dt = 1.0f / 60.0f;
        return made;
    }

    /// A placement looking straight down from one unit above (x, 0, z).
    static xMat4x3 Above(float x, float z) {
        xMat4x3 m{};
        m.right = {1.0f, 0.0f, 0.0f};
        m.up = {0.0f, 0.0f, 1.0f};
        m.at = {0.0f, -1.0f, 0.0f};
        m.pos = {x, 1.0f, z};
        return m;
    }

    /// A context for a 1 × 1 mark 5 deep of life `life`.
    static xDecal::emit_context Context(float life, uint32_t owner = 0) {
        xDecal::emit_context ec;
        ec.owner = owner;
        ec.life = life;
        ec.max_dist = 5.0f;
        ec.size = {1.0f, 1.0f};
        ec.uv[0] = {0.0f, 0.0f};
        ec.uv[1] = {1.0f, 1.0f};
        return ec;
    }

    /// A decal emitter record.
    static TestRecord DecalRecord(uint64_t id, float emitRate, float life, float range, const std::vector<std::vector<float>>& nodes = {},
                                  uint32_t rows = 0, uint32_t cols = 0, uint32_t nodeCount = ~0u) {
        const uint32_t count = nodeCount == ~0u ? static_cast<uint32_t>(nodes.size()) : nodeCount;
        std::string before = "f32 " + Num(emitRate) + " " + Num(life) + " " + Num(range) + "\n  pad 4\n  u64 0\n  f32 1 1\n  u32 " +
                             std::to_string(rows) + " " + std::to_string(cols) + "\n  f32 0 0\n  u8 0 0 0 0\n  u32 " + std::to_string(count) +
                             (count ? "\n  ptr d" + std::to_string(id) + "nodes" : "\n  u32 0") + "\n  pad 4";
        std::string tail;
        if (!nodes.empty()) {
            tail = "label d" + std::to_string(id) + "nodes";
            for (const auto& n : nodes) {
                tail += "\n  f32";
                for (float f : n) tail += " " + Num(f);
            }
        }
        return {id, "Decal", 1, before, "", {}, tail};
    }

    static std::string Num(float f) { return std::to_string(f); }

    KitBodies kit_;
};
