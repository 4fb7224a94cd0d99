#pragma once
// Shrapnel definitions loaded into a current scene with a running physics world and the scene's
// fragment pool: a box-shaped fragment model (a model without geometry whose collision mesh is a
// 0.5 box), a model without collision, their model references, and fragment records described
// field by field.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zShrapnel.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"
#include "tests/TraceLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ShrapnelTest {

constexpr uint64_t kBoxMesh = 0x5A01, kBoxModel = 0x5A02, kBoxRef = 0x5A03, kBareModel = 0x5A04, kBareRef = 0x5A05;
constexpr uint64_t kShrapnel = 0x5A10;

inline std::string Num(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    return text;
}

inline std::string Vec(float x, float y, float z) { return Num(x) + " " + Num(y) + " " + Num(z); }

/// One fragment record; the defaults throw a box that lives 4 s (2 before it fades) at once, with
/// collision, the default hop for its velocity and spin, speed cap 100.
struct Frag {
    float lifetime = 4.0f;
    float delay = 0.0f;
    uint64_t model = kBoxRef;
    float mass = 1.0f;
    uint8_t charge = 0;
    bool hasCollision = true;
    float launch[3] = {0.0f, 0.0f, 0.0f};
    float randRadius = 0.0f;
    uint32_t flags = 0;
    bool velocity = false;
    float velocityVec[3] = {0.0f, 0.0f, 0.0f};
    bool velocityRange = false;
    float velocityRangeVec[3] = {0.0f, 0.0f, 0.0f};
    bool angular = false;
    float angularVec[3] = {0.0f, 0.0f, 0.0f};
    bool rotation = false;
    float rotationVec[3] = {0.0f, 0.0f, 0.0f};
    float maxVelocity = 100.0f;
    uint64_t fxSpawn = 0;
};

inline std::string Enable(bool on) { return on ? "u32 0" : "u32 1"; }

inline std::string Describe(const Frag& f, const std::string& empty) {
    const std::string sound = "  u8 0 0 0 0\n  ptr " + empty + "\n  u32 0\n";
    std::string d = "  f32 " + Num(f.lifetime) + " " + Num(f.delay) + "\n  u64 " + std::to_string(f.model) + "\n";
    d += "  f32 " + Num(f.mass) + " 0.5 0.2 0 0.05 0\n  u8 " + std::to_string(f.charge) + " 0 0 0\n" + sound + sound + sound;
    d += "  f32 0 0 0 0 0\n  u8 " + std::string(f.hasCollision ? "1" : "0") + " 0 0 0\n  s32 0\n";
    d += "  s32 -1\n  f32 " + Vec(f.launch[0], f.launch[1], f.launch[2]) + " " + Num(f.randRadius) + "\n  u32 " + std::to_string(f.flags) + "\n";
    d += "  " + Enable(f.velocity) + "\n  s32 -1\n  f32 " + Vec(f.velocityVec[0], f.velocityVec[1], f.velocityVec[2]) + "\n";
    d += "  " + Enable(f.velocityRange) + "\n  f32 " + Vec(f.velocityRangeVec[0], f.velocityRangeVec[1], f.velocityRangeVec[2]) + "\n";
    d += "  " + Enable(f.angular) + "\n  s32 -1\n  f32 " + Vec(f.angularVec[0], f.angularVec[1], f.angularVec[2]) + "\n";
    d += "  u32 1\n  f32 0 0 0\n";
    d += "  " + Enable(f.rotation) + "\n  f32 " + Vec(f.rotationVec[0], f.rotationVec[1], f.rotationVec[2]) + "\n";
    d += "  s32 0\n  f32 1 1 " + Num(f.maxVelocity) + "\n  pad 36\n  u64 " + std::to_string(f.fxSpawn) + "\n" + sound + "  pad 4\n";
    return d;
}

/// A shrapnel definition of the fragments.
inline std::string Definition(uint64_t id, const std::vector<Frag>& frags, float intraCollisionDelay = 0.0f) {
    const std::string tag = "s" + std::to_string(id);
    std::string d = "blob " + std::to_string(id) + " ShrapnelAssetDef\n  u64 " + std::to_string(id) + "\n  type ShrapnelAssetDef\n  u16 0 1\n";
    d += "  f32 " + Num(intraCollisionDelay) + "\n  u32 " + std::to_string(frags.size()) + "\n  ptr " + tag + "frags\n  pad 4\n  label " + tag + "frags\n";
    for (const Frag& f : frags) d += Describe(f, tag + "empty");
    return d + "  label " + tag + "empty\n  u8 0\n";
}

/// A model reference whose instance asks for the shadow kind.
inline std::string Reference(uint64_t id, uint64_t model, int shadowType = 0) {
    const std::string end = "r" + std::to_string(id) + "end";
    return "blob " + std::to_string(id) + " UIDModelReference\n  u32 0 0\n  pad 8\n  u64 " + std::to_string(model) + " 0\n  u32 0 0\n  ptr " + end +
           "\n  ptr " + end + "\n  u16 " + std::to_string(shadowType) + " 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n  f32 0 0 0\n  pad 4\n  label " + end + "\n";
}

/// The box model and the bare model with their references.
inline std::string Models(int boxShadowType = 0) {
    const std::string model = " Model\n  u16 0 0 0 0 0\n  u8 0 0\n  u16 0\n  u8 0 0\n  u32 0\n  u32 0\n  f32 0 0\n  u32 0 0\n";
    return "blob " + std::to_string(kBoxMesh) + " CollisionMeshBlob\n  physics\n    layer 1\n    box s 0.5 0.5 0.5\n    single s\n  end\n" +
           "  u64 0\n  f32 0 0 0 1 1 1\n  u32 0 0\n" + "blob " + std::to_string(kBoxModel) + model + "  u64 0 " + std::to_string(kBoxMesh) +
           " 0\n  f32 0 0 0 0 0 0\n" + "blob " + std::to_string(kBareModel) + model + "  u64 0 0 0\n  f32 0 0 0 0 0 0\n" +
           Reference(kBoxRef, kBoxModel, boxShadowType) + Reference(kBareRef, kBareModel);
}

/// Seeds the game generator with the reference initialisation of MT19937.
inline void Seed(uint32_t seed) {
    xRandNS::state[0] = seed;
    for (int i = 1; i < xRandNS::kStateWords; ++i)
        xRandNS::state[i] = 1812433253u * (xRandNS::state[i - 1] ^ (xRandNS::state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    xRandNS::left = 1;
    xRandNS::initf = 1;
}

class ShrapnelSceneTest : public LevelSceneObjectTest {
protected:
    void SetUp() override {
        LevelSceneObjectTest::SetUp();
        kit_.Start();
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        // Fragments leave the world while the kit still runs.
        FX::Shrapnel::zShrapnel_SceneExit();
        kit_.Release();
        LevelSceneObjectTest::TearDown();
    }

    /// Loads the models and the blobs, and opens the scene's fragment pool.
    bool Load(const std::string& blobs, int boxShadowType = 0) {
        if (!LoadScene("domain logic\nparcel P\n" + Models(boxShadowType) + blobs)) return false;
        return FX::Shrapnel::zShrapnel_SceneInit(globals.sceneCur);
    }

    /// Throws the definition from a frame at `pos`.
    static void Throw(uint64_t id, const xVec3& pos = {0.0f, 10.0f, 0.0f}) {
        xMat4x3 at = g_I3;
        at.pos = pos;
        FX::Shrapnel::zShrapnel_DefaultInit(nullptr, FX::Shrapnel::zShrapnel_FindAsset(id), at, nullptr);
    }

    /// The active fragments, newest first.
    static std::vector<FX::Shrapnel::zFrag*> Active() {
        std::vector<FX::Shrapnel::zFrag*> out;
        for (int i = 0; i < FX::Shrapnel::kFragPoolSize; ++i) {
            FX::Shrapnel::zFrag* f = FX::Shrapnel::zShrapnel_FragAt(i);
            if (f && f->info.projectile.fasset && f->info.projectile.model) out.push_back(f);
        }
        return out;
    }

    /// One game frame: the fragments, then the physics world.
    static void Frame(float dt = 1.0f / 60.0f) {
        FX::Shrapnel::zShrapnel_Update(dt);
        xHavok_UpdateSimWorld(dt);
    }

    /// The `fx` lines `run` prints.
    template <typename Run>
    static std::string FxTrace(Run run) {
        std::string out;
        for (const std::string& line : TraceLinesOf(static_cast<uint64_t>(Host::Trace::Fx), "fx ", run)) out += line + "\n";
        return out;
    }

    KitBodies kit_;
};

} // namespace ShrapnelTest
