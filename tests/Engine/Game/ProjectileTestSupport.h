#pragma once
// Projectile records and projectile spawners loaded into a current scene with a running physics
// world and a fresh projectile arena, and an owner object that counts the events it receives.

#include "Engine/Game/zGame.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileManager.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <cstdio>
#include <new>
#include <string>

/// An enabled object that counts the projectile-killed events sent to it.
class ProjectileTestOwner : public xBase {
public:
    ProjectileTestOwner() {
        baseFlags = kBaseEnabled;
        id = 0x0000000200000F01ull;
        eventFunc = [](xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
            if (event == kEventProjectileKilled) ++static_cast<ProjectileTestOwner*>(to)->killed;
        };
    }
    int killed = 0;
};

class ProjectileTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        Physics::HavokStartup();
        savedMode_ = gGameMode;
        gGameMode = eGameMode_Game;
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        gProjectileManager.SceneExit();
        if (globals.sceneCur) zSceneExit(0);
        Physics::HavokShutdown();
        gGameMode = savedMode_;
        LogicTest::TearDown();
    }

    static std::string F(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return text;
    }

    /// A projectile record of a kind: no model (a sphere body), mass 1, no added gravity, the given
    /// lifetime (negative: infinite), never exploding, no effects.
    static std::string ProjectileRecord(uint64_t id, uint32_t kind, float lifetime = -1.0f) {
        std::string d = "blob " + std::to_string(id) + " ProjectileAsset\n";
        d += "  u64 0 0\n  u32 0 0 0 0\n  u16 0 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n";
        d += "  f32 1 0.5 0.3 0 0.05 0\n  u8 0\n  pad 3\n  pad 56\n  f32 0\n";
        d += "  u32 " + std::to_string(kind) + "\n  pad 4\n  u32 " + std::to_string(kind) + "\n  pad 60\n";
        d += lifetime < 0.0f ? "  u32 1\n  pad 20\n" : "  u32 0\n  pad 4\n  f32 " + F(lifetime) + " 0\n  u64 0\n";
        d += "  f32 8\n  u32 1\n  pad 24\n  u64 0 0 0\n";
        return d;
    }

    /// Loads the description's records into a scene and gives the manager a fresh arena.
    bool Load(const std::string& records) {
        if (!LoadScene("domain logic\nparcel P\n" + records)) return false;
        gProjectileManager.ScenePostInit();
        return true;
    }

    /// A projectile launch from the origin along +x at speed 8.
    static zProjectileLaunchData AlongX() {
        zProjectileLaunchData launch;
        xMat4x3 at = g_I3;
        at.pos = {0.0f, 5.0f, 0.0f};
        launch.SetupLaunchToDirection(at, xVec3{1.0f, 0.0f, 0.0f}, 8.0f);
        return launch;
    }

    /// The `proj` trace lines `send` prints.
    template <typename Send>
    static std::string ProjTraceOf(Send send) {
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Proj));
        send();
        Host::GetHarness().SetTraces(0);
        // A closing line keeps the capture from being empty.
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        return out.substr(0, out.size() - 4);
    }

    static World::EntityHandleBase* Handle(uint64_t id) { return World::GetEntityManager()->FindHandle(id); }

    eGameMode savedMode_ = eGameMode_Boot;
};
