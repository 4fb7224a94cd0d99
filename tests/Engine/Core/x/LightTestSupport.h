#pragma once
// Placed dynamic lights and light effects in a current scene, made from records through the real
// loading road, set up as the scene set-up does, with the viewport camera as the only watcher.

#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xLightEffect.h"
#include "Engine/Core/x/xLightEnt.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/TraceLines.h"

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace LightTestSupport {

/// A light record's values; the defaults are an unlit point light of colour (1, 0.5, 0.25).
struct LightValues {
    float r = 1.0f, g = 0.5f, b = 0.25f, intensity = 1.0f;
    int initiallyOn = 0;
    float lod = 0.0f;
    uint64_t effect = 0;
    float speed = 0.0f;
    uint64_t attach = 0;
    int flags = 1;
    int mask = 1;
    float x = 0.0f, y = 0.0f, z = 0.0f, radius = 5.0f;
};

inline std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

inline TestRecord LightRecord(uint64_t id, const LightValues& v) {
    const std::string before = "u64 " + std::to_string(v.effect) + "\n  f32 " + Num(v.speed) + "\n  u8 " + std::to_string(v.initiallyOn) +
                               " 0 0 0\n  u64 " + std::to_string(v.attach) + "\n  pad 8\n  pad 64\n  f32 1.0 " + Num(v.lod) + "\n  u16 0 " +
                               std::to_string(v.mask) + "\n  f32 " + Num(v.r) + " " + Num(v.g) + " " + Num(v.b) + " " + Num(v.intensity) + "\n  f32 " +
                               Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + " " + Num(v.radius) + "\n  f32 0 0 0\n  f32 30 30";
    return {id, "light", v.flags, before, "pad 8", {}, ""};
}

/// A flicker: range r, g, b; interval, random interval, blend; flags.
inline TestRecord FlickerRecord(uint64_t id, float range, float time, float randomTime, float blend, int flags) {
    return {id, "Light_Effect_Flicker", 1,
            "f32 " + Num(range) + " " + Num(range) + " " + Num(range) + " 0.5\n  f32 " + Num(time) + " " + Num(randomTime) + " " + Num(blend) + "\n  u32 " +
                std::to_string(flags),
            "", {}, ""};
}

/// A strobe: low colour (alpha `minAlpha`), fade up, fade down, holds, no random holds.
inline TestRecord StrobeRecord(uint64_t id, float low, float minAlpha, float up, float down, float atMax, float atMin) {
    return {id, "Light_Effect_Strobe", 1,
            "f32 " + Num(low) + " " + Num(low) + " " + Num(low) + " " + Num(minAlpha) + "\n  f32 " + Num(up) + " " + Num(down) + " " + Num(atMax) + " " +
                Num(atMin) + " 0 0",
            "", {}, ""};
}

class LightTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        sceneMemory_.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 16, 64)));
        ASSERT_TRUE(scene_.Create(sceneMemory_.data(), static_cast<int>(sceneMemory_.size()), 1, 16, 64));
        savedScene_ = World::WorldPrivate::primaryScene;
        World::WorldPrivate::primaryScene = &scene_;
        savedCamera_ = zViewportGetCamera(0)->camGroup.mat.pos;
        SetCameraDistance(0.0f);
    }
    void TearDown() override {
        zViewportGetCamera(0)->camGroup.mat.pos = savedCamera_;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene_.Destroy();
        LogicTest::TearDown();
        World::WorldPrivate::primaryScene = savedScene_;
    }

    /// Loads the records, then sets up the scene's lights in record order.
    bool LoadLights(const std::vector<TestRecord>& records) {
        if (!LoadRecords(records)) return false;
        xLightSceneSetup();
        for (const TestRecord& r : records)
            if (r.type == "light") Light(r.id)->Setup();
        return true;
    }
    static xLightEnt* Light(uint64_t id) { return Find<xLightEnt>(id); }
    static xLightData& Data(uint64_t id) { return Light(id)->data; }

    /// The viewport camera stands `d` from the origin along x.
    static void SetCameraDistance(float d) { zViewportGetCamera(0)->camGroup.mat.pos = {d, 0.0f, 0.0f}; }

    /// Sends the event with big-endian floats as its parameter record (none for an empty list).
    static void Send(uint64_t id, unsigned int event, std::initializer_list<float> values = {}) {
        BE<float> block[4];
        int i = 0;
        for (float v : values) block[i++] = v;
        zEntEvent(Find<xBase>(id), event, values.size() ? reinterpret_cast<Zozu::EventAny*>(block) : nullptr);
    }
    /// Sends "Start Light Effect" with its restart byte and effect id.
    static void StartEffect(uint64_t light, uint64_t effect, bool restart) {
        struct {
            uint8_t restart;
            uint8_t pad[7];
            BE<uint64_t> id;
        } params{};
        params.restart = restart ? 1 : 0;
        params.id = effect;
        zEntEvent(Find<xBase>(light), xLightEnt::kEventStartLightEffect, reinterpret_cast<Zozu::EventAny*>(&params));
    }

    /// The node's red, green and blue.
    static std::vector<float> NodeRGB(const xLightData& light) {
        const Math::Vector4& c = light.ngLight->data.color;
        return {c.data.x, c.data.y, c.data.z};
    }

    /// The `fx light` lines that `run` prints.
    template <typename Run>
    static std::vector<std::string> LightLines(Run run) {
        return TraceLinesOf(static_cast<uint64_t>(Host::Trace::Fx), "fx light", run);
    }

    Graphics::Scene scene_;

private:
    std::vector<unsigned char> sceneMemory_;
    Graphics::Scene* savedScene_ = nullptr;
    xVec3 savedCamera_{};
};

} // namespace LightTestSupport
