// The whole frame of a busy level, stepped in the game loop's order, with one drawing worker and with
// eight: the scene's update (20 NPCs walking their patrol, a loop of a root-motion clip of a step
// forward and a quarter turn a second), physics (100 crates dropped onto a fixed floor, then resting),
// animation (the demo level's dancer and 200 figures posed), effects (the rain at its full amount and
// 1,024 particles built into their quads), the UI (the HUD's 64 widgets updated and drawn) and the
// picture (the busy level of GXDemoLevel.h: the figures skinned, shadowed, drawn with 50 blended
// quads over them, the glow and the display copy). Each stage's time a frame is a counter
// ("<stage>_ms") beside its share of the frame ("<stage>_pct"). Goal: under 8 ms a frame with eight
// workers.

#include "bench/DemoFrameBenchRig.h"
#include "bench/EffectBenchRecords.h"
#include "bench/ImmediateModelBenchRig.h"
#include "bench/NPCWalkBenchRig.h"
#include "bench/TransformWidget.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntCollisionListener.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EmitVolumeAsset.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/UIWidget.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr double kWholeFrameGoalSeconds = 8e-3;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kNPCs = 20;
constexpr int kProps = 100;
constexpr int kParticles = 1024;
constexpr int kTransformWidgets = 64;
constexpr unsigned int kNPCFactoryBytes = 64 * 1024;

// The frame memory the effects build their quads in (the level's frame made the render build buffer).
struct EffectFrameMemory {
    EffectFrameMemory() {
        xMemInitAllocList();
        level = xMemPushBase();
        Memory::CreateFrameAllocators();
        Graphics::SceneGraph::CreateLists();
    }
    ~EffectFrameMemory() {
        Graphics::SceneGraph::DestroyLists();
        Memory::DestroyFrameAllocators();
        xMemPopBase(level);
    }
    EffectFrameMemory(const EffectFrameMemory&) = delete;
    EffectFrameMemory& operator=(const EffectFrameMemory&) = delete;
    int level = 0;
};


// The NPCs walk by their bodies' velocity, each on its own round, 3 units apart.
class Patrols {
public:
    Patrols() {
        block_ = Memory::AllocGlobalHeap(kNPCFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kNPCFactoryBytes, nullptr);
        for (int i = 0; i < kNPCs; ++i) {
            WalkingBenchNPC& n = npcs_[i];
            const float x = 3.0f * static_cast<float>(i % 5) - 6.0f, z = 3.0f * static_cast<float>(i / 5) - 12.0f;
            for (auto& s : n.asset.EntAsset.Scale) s = 1.0f;
            n.asset.EntAsset.Pos[0] = x;
            n.asset.EntAsset.Pos[2] = z;
            n.npc.present = n.npc.alive = true;
            n.npc.npcAsset = &n.asset;
            n.npc.npcEntity = &n.body;
            n.body.owner = &n.npc;
            zNPCStatus status;
            status.lastPos = {x, 0.0f, z};
            n.body.Attached(&status);
            n.blobs[0] = clip_.data();
            n.file.RawData = n.blobs;
            n.file.Duration = 1.0f;
            n.state.Data = &n.file;
            n.state.Flags = AnimState_EndLoop;
            n.single.State = &n.state;
            n.play.Single = &n.single;
            n.play.NumSingle = 1;
            n.model.Anim = &n.play;
            n.body.ogModel = &n.model;
            *xModelMat(&n.model) = n.body.frame->mat;
        }
    }
    ~Patrols() {
        for (WalkingBenchNPC& n : npcs_) {
            n.body.ogModel = nullptr;
            n.body.Detached(nullptr);
            n.npc.npcEntity = nullptr;
        }
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
    }
    Patrols(const Patrols&) = delete;
    Patrols& operator=(const Patrols&) = delete;

    void Update(float dt) {
        const float next = time_ + dt > 1.0f ? 0.0f : time_ + dt;
        for (WalkingBenchNPC& n : npcs_) {
            n.single.LastTime = time_;
            n.single.Time = next;
            n.body.PreUpdate(dt);
            n.body.frame->vel = {0.0f, 0.0f, 1.0f};
            n.body.UpdateWithVelocity(dt);
            n.body.PostUpdate(dt);
        }
        time_ = next;
    }

private:
    std::vector<unsigned char> clip_ = WalkClip();
    std::array<WalkingBenchNPC, kNPCs> npcs_;
    void* block_ = nullptr;
    float time_ = 0.0f;
};

// The crates, in a 20 x 5 grid a unit above the floor, each with its contact listener as an entity's
// body with mass has.
class Props {
public:
    Props() {
        floorShape_ = PhysicsKit::PhysicsShape::createBox({40, 1, 40}, 0.0f);
        crateShape_ = PhysicsKit::PhysicsShape::createBox({0.4f, 0.4f, 0.4f});
        floor_.CreateFromCollisionShape(floorShape_, {1, 1, 1}, {{}, {0, -1, 0}}, eFixedLayer, PhysicsKit::MotionType::Fixed, 0.0f, 0.5f, 0.2f, 0.0f,
                                        0.05f, PhysicsKit::MotionQuality::Fixed, nullptr);
        xHavok_AddToSimWorld(floor_.physicsSystem);
        for (int i = 0; i < kProps; ++i) {
            const PhysicsKit::Transform at{{}, {static_cast<float>(i % 20) * 1.5f - 15.0f, 1.0f, static_cast<float>(i / 20) * 1.5f}};
            crates_[i].CreateFromCollisionShape(crateShape_, {1, 1, 1}, at, eDynamicSimpleObjLayer, PhysicsKit::MotionType::Dynamic, 2.0f, 0.5f, 0.2f,
                                                0.0f, 0.05f, PhysicsKit::MotionQuality::Moving, nullptr);
            EntCollisionListener::Create(crates_[i].GetRigidBody(0), 0.25f, 0.25f);
            xHavok_AddToSimWorld(crates_[i].physicsSystem);
        }
        xHavok_BSPVisibilityChecked();
    }
    ~Props() {
        for (int i = 0; i < kProps; ++i) xHavok_RemoveFromSimWorld(crates_[i].physicsSystem);
        xHavok_RemoveFromSimWorld(floor_.physicsSystem);
        crates_.reset();
        crateShape_->removeReference();
        floorShape_->removeReference();
        xHavok_DeleteAndCreate();
    }
    Props(const Props&) = delete;
    Props& operator=(const Props&) = delete;

    int Bodies() const { return xHavok_GetWorld()->bodyCount(); }

private:
    PhysicsKit::PhysicsShape* floorShape_ = nullptr;
    PhysicsKit::PhysicsShape* crateShape_ = nullptr;
    xHavokPhysicsObject floor_;
    std::unique_ptr<xHavokPhysicsObject[]> crates_ = std::make_unique<xHavokPhysicsObject[]>(kProps);
};


// The rain and the particle system over the one viewport of the level, each drawing through an
// immediate model of its own.
class Effects {
public:
    Effects() {
        savedViewports_ = zViewportNS::splitscreenCount;
        zViewportNS::splitscreenCount = 1;
        zViewport& v = zViewportNS::viewports[0];
        v.isActive = true;
        v.viewport3D.rect = {0, 0, 640, 480};
        Math::Matrix43 camera = Math::_matIdentity;
        camera.SetPos(0.0f, 0.0f, -20.0f);
        v.viewport3D.SetCameraMatrix(camera);
        // New streaks take their places from the game's generator, seeded as a game start seeds it.
        xrand_RandomInit();
        Rain::OnSceneEnter();
        Rain::Local::sScreenImmProto = &rainModel_.model.proto;
        RainBenchRecord(rainRecord_);
        rain_.Init(&rainRecord_);
        rain_.Setup();
        Rain::Local::sRainTexture = &rainTexture_;
        Rain::Local::sEnabled = true;
        Rain::OnSceneUpdate(1.0f);

        xParticleBatchSceneEnter();
        FX::Particles::SceneEnter();
        particles_ = new (xMemAlloc(Memory::GlobalHeapMain, sizeof(FX::Particles::zFXParticleSystem), 0, eMemMgrTag_EntityMisc))
            FX::Particles::zFXParticleSystem();
        particles_->typeID = FX::Particles::zFXParticleSystem::kTypeIndex;
        particles_->Construct(ParticleBenchRecord(static_cast<float>(kParticles)));
        particles_->BatchSetup(false);
        xParticleBatchNS::systems[particles_->mBatchSysID].entity = &particleModel_.model.proto;
        xMat4x3 at{};
        at.right = {1.0f, 0.0f, 0.0f};
        at.up = {0.0f, 1.0f, 0.0f};
        at.at = {0.0f, 0.0f, 1.0f};
        const xParticleBatchNS::internal_system& batch = xParticleBatchNS::systems[particles_->mBatchSysID];
        for (int tries = 0; tries < 64 && batch.units_used < kParticles; ++tries)
            particles_->Emit(static_cast<float>(kParticles - batch.units_used), at, 0);
    }
    ~Effects() {
        particles_->~zFXParticleSystem();
        FX::Particles::SceneExit();
        xParticleBatchSceneExit();
        Rain::Local::Kill();
        Rain::OnSceneExit();
        Rain::OnSceneEnter();
        zViewportNS::viewports[0].isActive = false;
        zViewportNS::splitscreenCount = savedViewports_;
        World::WorldPrivate::primaryScene = nullptr;
    }
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    void Update(float dt) {
        Rain::OnSceneUpdate(dt);
        xParticleBatchPreRender();
    }

    int Streaks() const { return Rain::Local::sNumScreenLines[0]; }
    int Particles() const { return xParticleBatchNS::systems[particles_->mBatchSysID].units_used; }

private:
    int savedViewports_ = 0;
    ImmediateModelBenchRig rainModel_{0};
    ImmediateModelBenchRig particleModel_{1};
    Graphics::Texture rainTexture_{};
    Zozu::RainControl rainRecord_;
    Rain::zRainControl rain_;
    FX::Particles::zFXParticleSystem* particles_ = nullptr;
};


// The HUD's widgets in the UI manager's table, all shown.
class Hud {
public:
    Hud() {
        zUI::aspect_ratio = 4.0f / 3.0f;
        for (int i = 0; i < kTransformWidgets; ++i) {
            Zozu::zUI& r = records_[i];
            r = Zozu::zUI{};
            r.Transform[0] = r.Transform[5] = r.Transform[10] = 1.0f;
            r.Transform[3] = static_cast<float>(i % 16) * 40.0f - 320.0f;
            r.Transform[11] = static_cast<float>(i % 7);
            r.anchor = static_cast<uint32_t>(i % 9);
            r.flags = zUI::kFlagVisible;
            r.color = 0xFFFFFFFFu;
            zUI_Init(&widgets_[i], &r);
            widgets_[i].id = static_cast<uint64_t>(i + 1);
            widgets_[i].baseFlags |= kBaseEnabled;
            uiElements[i] = &widgets_[i];
        }
        uiElementCount = kTransformWidgets;
    }
    ~Hud() {
        uiElementCount = 0;
        zUI::aspect_ratio = 0.0f;
    }
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    void Update(float dt) {
        uiAnyActive = true;
        zUIMgrUpdate(dt);
        zUIMgrRender();
    }

private:
    std::array<Zozu::zUI, kTransformWidgets> records_;
    std::array<TransformWidget, kTransformWidgets> widgets_;
};

enum Stage { kSceneUpdate, kPhysics, kAnimation, kEffects, kUI, kPicture, kStageCount };
constexpr const char* kStageNames[kStageCount] = {"scene_update", "physics", "animation", "effects", "ui", "picture"};

// Seconds spent in each stage over the run.
class StageClock {
public:
    template <class Step>
    void Time(Stage stage, Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        seconds_[stage] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Report(benchmark::State& state) const {
        double total = 0.0;
        for (double s : seconds_) total += s;
        for (int k = 0; k < kStageCount; ++k) {
            const std::string name = kStageNames[k];
            state.counters[name + "_ms"] = benchmark::Counter(seconds_[k] * 1e3, benchmark::Counter::kAvgIterations);
            state.counters[name + "_pct"] = total > 0.0 ? 100.0 * seconds_[k] / total : 0.0;
        }
    }

private:
    double seconds_[kStageCount] = {};
};

void BM_BusyLevelWholeFrame(benchmark::State& state) {
    GXScenes::DemoFrame* frame = MadeDemoFrame();
    if (!frame) {
        state.SkipWithError("the demo level's frame cannot be made");
        return;
    }
    const GXBenchWorkers workers(static_cast<int>(state.range(0)));
    const DemoDisplayBenchRig display;
    const EffectFrameMemory frameMemory;
    Physics::HavokStartup();
    int bodies = 0, streaks = 0, particles = 0;
    {
        Patrols npcs;
        Props props;
        Effects effects;
        Hud hud;
        frame->SetBusy(true);
        StageClock clock;
        for (auto _ : state) {
            clock.Time(kSceneUpdate, [&] { npcs.Update(kFrameTime); });
            clock.Time(kPhysics, [] { xHavok_UpdateSimWorld(kFrameTime); });
            clock.Time(kAnimation, [&] { frame->Animate(); });
            clock.Time(kEffects, [&] { effects.Update(kFrameTime); });
            clock.Time(kUI, [&] { hud.Update(kFrameTime); });
            clock.Time(kPicture, [&] {
                frame->Render();
                Graphics::SceneGraph::RenderFrameEnd();
                Memory::updateFrameAllocator.Reset();
            });
            benchmark::DoNotOptimize(frame->ShownByte());
        }
        clock.Report(state);
        bodies = props.Bodies();
        streaks = effects.Streaks();
        particles = effects.Particles();
        frame->SetBusy(false);
    }
    Physics::HavokShutdown();
    if (frame->LitPixels() < 3072) state.SkipWithError("the busy level's frame shows nothing");
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kWholeFrameGoalSeconds;
    state.counters["bodies"] = bodies;
    state.counters["streaks"] = streaks;
    state.counters["particles"] = particles;
}
BENCHMARK(BM_BusyLevelWholeFrame)->ArgName("workers")->Arg(1)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
