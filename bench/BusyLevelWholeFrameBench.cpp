// The whole frame of a busy level, stepped in the game loop's order, with one drawing worker and with
// eight: the scene's update (20 generic NPCs stepped by the NPC manager, each tree walking its patrol
// of three points with the generic kind's steering), physics (100 crates dropped onto a fixed floor, then resting),
// animation (the demo level's dancer and 200 figures posed), effects (the rain at its full amount and
// 1,024 particles built into their quads on the demo's draw models), the UI (the HUD's 64 widgets
// updated and drawn) and the picture (the busy level of GXDemoLevel.h: the figures skinned, shadowed,
// drawn, the particles and the rain's streaks over them in its 3-D viewport, 50 blended quads over
// that, the glow and the display copy). Each stage's time a frame is a counter ("<stage>_ms") beside
// its share of the frame ("<stage>_pct"); after the run, one picture without the effects and one with
// each alone count the pixels each effect changes. Goal: under 8 ms a frame with eight workers.

#include "bench/DemoFrameBenchRig.h"
#include "bench/EffectBenchRecords.h"
#include "bench/DemoImmediateModel.h"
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
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBT.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zBTNodeComposite.h"
#include "Engine/Game/zBTNodeDecorator.h"
#include "Engine/Game/zBTNodeLeaf.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Game/zNPCBTWriteMovePointActions.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zNPCUpdateLOD.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zRain.h"
#include "Engine/Game/zRainControl.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Engine/Schema/EmitVolumeAsset.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/NPCActions.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/UIWidget.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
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
constexpr unsigned int kNPCFactoryBytes = 0x80000;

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


// One patrol point: its record and the point the tree reads, with its one child.
struct PatrolPoint {
    Zozu::xMovePointAsset asset{};
    xMovePoint point;
    xMovePoint* next = nullptr;
};

// One generic NPC of the level: its record, the NPC with its body and model, its tree client and its
// patrol's three points.
struct PatrolNPC {
    Zozu::NPCAsset asset{};
    zNPCGeneric npc;
    zNPCEntity body;
    World::xOGModel model;
    zNPCBTClient client;
    zNPCBTActionBuilder actions;
    zNPCBTConditionBuilder conditions;
    std::array<PatrolPoint, 3> points;
};

// The 20 NPCs in a scene of their own, stepped by the NPC manager as the game steps them. Each is of
// the generic kind, activated with that kind's components (the single steering and the tree manager
// among them), and its tree walks its patrol for ever: write the next patrol point, walk there at 2
// units a second, braking within 0.25 of it; the points are its own place and two more 2 units apart.
class Patrols {
public:
    Patrols() {
        zNPCRegistry::InitTypeParameters();

        block_ = Memory::AllocGlobalHeap(kNPCFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        zNPCManager::factory.Initialize(block_, kNPCFactoryBytes, nullptr);
        ownsTreeFactory_ = !zBTFactory::Ready();
        if (ownsTreeFactory_) zBTFactory::SceneInit();
        savedMode_ = gGameMode;
        gGameMode = eGameMode_Game;
        savedViewports_ = zViewportNS::splitscreenCount;
        zViewportNS::splitscreenCount = 1;
        zViewportGetCamera(0)->camGroup.mat.pos = {0.0f, 1.0f, 0.0f};
        scene_ = zSceneOpen(zSceneIdOf("BUSY"));
        BuildTree();
        npcs_ = std::make_unique<PatrolNPC[]>(kNPCs);
        for (int i = 0; i < kNPCs; ++i) Place(npcs_[i], i);
    }
    ~Patrols() {
        for (int i = 0; i < kNPCs; ++i) {
            PatrolNPC& n = npcs_[i];
            n.npc.BaseDeactivate();
            n.client.Exit();
            n.npc.btClient = nullptr;
            n.body.ogModel = nullptr;
            n.body.Detached(&n.npc.npcStatus);
            n.npc.npcEntity = nullptr;
            zSceneRemoveObject(scene_, &n.npc);
        }
        npcs_.reset();
        zSceneExit(0);
        zViewportNS::splitscreenCount = savedViewports_;
        gGameMode = savedMode_;
        if (ownsTreeFactory_) zBTFactory::SceneExit();
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
    }
    Patrols(const Patrols&) = delete;
    Patrols& operator=(const Patrols&) = delete;

    void Update(float dt) { gNPCManager.Timestep(dt); }

    /// How far the NPCs have walked from their starts, all told.
    float Walked() const {
        float sum = 0.0f;
        for (int i = 0; i < kNPCs; ++i) {
            const xVec3& at = npcs_[i].body.frame->mat.pos;
            const xVec3& from = npcs_[i].points[0].point.pos;
            sum += std::fabs(at.x - from.x) + std::fabs(at.z - from.z);
        }
        return sum;
    }

private:
    template <typename T>
    static T* Record() {
        return new (xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_AI_BT)) T();
    }
    static void Action(zBTNodeAction& node, uint32_t typeID, void* record) {
        auto* leaf = Record<Zozu::ActionNode>();
        leaf->action.type = static_cast<int32_t>(typeID);
        leaf->action.v.Set(static_cast<unsigned char*>(record));
        node.Setup(&leaf->node);
    }

    void BuildTree() {
        auto* move = Record<Zozu::Action_NPC_MoveTo>();
        move->MovementData.Custom.MaxSpeed = 2.0f;
        move->MovementData.Custom.MaxAcceleration = 8.0f;
        move->MovementData.Custom.TurnSpring = -1.0f;
        move->MovementData.MoveType = static_cast<uint32_t>(Zozu::eNPCMoveType_Custom);
        move->MovementData.Heading = 2;
        move->MovementData.Arrive = 1;
        move->MovementData.ArriveTolerance = 0.25f;
        Action(write_, zNPCBTWritePatrolMovePointAction::kTypeID, Record<Zozu::ActionBase>());
        Action(walk_, zNPCBTMoveToAction::kTypeID, move);
        steps_ = {&write_, &walk_};
        for (zBTNode* step : steps_) step->parent = &lap_;
        lap_.children = steps_.data();
        lap_.childCount = static_cast<int>(steps_.size());
        lap_.parent = &loop_;
        lapOnly_[0] = &lap_;
        loop_.children = lapOnly_.data();
        loop_.childCount = 1;
        loop_.loop = -1;
        loop_.frameDelay = true;
        tree_.root = &loop_;
        tree_.nodeCount = 4;
    }

    void Place(PatrolNPC& n, int i) {
        const float x = 3.0f * static_cast<float>(i % 5) - 6.0f, z = 3.0f * static_cast<float>(i / 5) - 12.0f;
        const xVec3 at[3] = {{x, 0.0f, z}, {x + 2.0f, 0.0f, z}, {x + 2.0f, 0.0f, z + 2.0f}};
        for (int p = 0; p < 3; ++p) {
            PatrolPoint& point = n.points[p];
            point.asset.Weight = 1;
            point.point.asset = &point.asset;
            point.point.pos = at[p];
            point.point.on = 1;
            point.next = &n.points[(p + 1) % 3].point;
            point.point.children = &point.next;
            point.point.numChildren = 1;
            point.point.nodeWeightSum = 1;
        }
        for (auto& s : n.asset.EntAsset.Scale) s = 1.0f;
        n.asset.EntAsset.Pos[0] = x;
        n.asset.EntAsset.Pos[2] = z;
        n.asset.EnemyFlags = 1;
        n.asset.LODType = eNPCLODType_LODCylinder;
        n.asset.LODCylinder = {100.0f, 50.0f, 50.0f};
        n.npc.id = 0xB500u + static_cast<uint64_t>(i);
        n.npc.type = &npcTypeNPCGeneric;
        n.npc.baseType = Util::RTTID_IndexOfName("NPCGeneric");
        n.npc.npcAsset = &n.asset;
        n.npc.npcEntity = &n.body;
        n.npc.RestoreFromAsset();
        n.npc.npcUpdateLOD.Setup(&n.npc);
        n.body.owner = &n.npc;
        n.body.Attached(&n.npc.npcStatus);
        n.body.ogModel = &n.model;
        *xModelMat(&n.model) = n.body.frame->mat;
        n.actions.client = n.conditions.client = &n.client;
        n.actions.npcBase = n.conditions.npcBase = &n.npc;
        n.client.owner = &n.npc;
        n.client.actionBuilder = &n.actions;
        n.client.conditionBuilder = &n.conditions;
        n.client.SetupClient(0);
        n.client.treeSet.root = &tree_;
        n.npc.btClient = &n.client;
        zSceneAddObject(scene_, &n.npc);
        // Activated as its level of detail would on the first frame, then standing on its patrol's
        // first point as a level's NPC finds the point its record names.
        n.npc.BaseActivate();
        n.npc.npcMovePoint = &n.points[0].point;
    }

    void* block_ = nullptr;
    bool ownsTreeFactory_ = false;
    eGameMode savedMode_{};
    int savedViewports_ = 0;
    zScene* scene_ = nullptr;
    zBTNodeAction write_, walk_;
    zBTNodeSequence lap_;
    zBTNodeLoopDecorator loop_;
    std::array<zBTNode*, 2> steps_{};
    std::array<zBTNode*, 1> lapOnly_{};
    zBT tree_{};
    std::unique_ptr<PatrolNPC[]> npcs_;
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


// The demo's draw models the effects build on: the screen fades' coloured vertices in screen space
// over everything, blended by alpha (the rain's streaks draw with them), and the ropes' coloured
// vertices in the world with the depth test (the demo's sparks draw with them).
constexpr DemoImmediateModelRecords kStreakModel = {0x0000000200000302, 0x0000000200000305, 0x0000000200000306};
constexpr DemoImmediateModelRecords kParticleModel = {0x0000000200000DE5, 0x0000000200000DE8, 0x0000000200000DE9};

// The rain and the particle system over the one viewport of the level, seen from the level's camera,
// each building its quads every frame on a draw model of the demo into the primary scene, whose
// immediate renderables the level's 3-D viewport then draws: the particles, then the streaks over
// them on the screen's effect layer.
class Effects {
public:
    explicit Effects(const GXScenes::DemoFrame& frame) {
        made_ = rainModel_.Create(frame.Blobs(), kStreakModel) && particleModel_.Create(frame.Blobs(), kParticleModel) &&
                scene_.Create(sceneMem_, sizeof sceneMem_, 1, 16, 0);
        World::WorldPrivate::primaryScene = &scene_;
        savedViewports_ = zViewportNS::splitscreenCount;
        zViewportNS::splitscreenCount = 1;
        zViewport& v = zViewportNS::viewports[0];
        v.isActive = true;
        v.viewport3D.rect = {0, 0, 640, 480};
        v.viewport3D.SetCameraMatrix(frame.SceneViewport().cameraMat);
        // New streaks take their places from the game's generator, seeded as a game start seeds it.
        xrand_RandomInit();
        Rain::OnSceneEnter();
        Rain::Local::sScreenImmProto = rainModel_.Proto();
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
        xParticleBatchNS::systems[particles_->mBatchSysID].entity = particleModel_.Proto();
        xMat4x3 at{};
        at.right = {1.0f, 0.0f, 0.0f};
        at.up = {0.0f, 1.0f, 0.0f};
        at.at = {0.0f, 0.0f, 1.0f};
        // The cloud stands behind the figures, across the level from the camera, not around it.
        at.pos = {1.0f, 2.0f, -6.0f};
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
        scene_.Destroy();
    }
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    /// Whether both draw models and the scene could be made.
    bool Made() const { return made_; }

    void Update(float dt) {
        Rain::OnSceneUpdate(dt);
        xParticleBatchPreRender();
    }

    /// Which of the effects the level's viewport draws.
    void Show(bool particles, bool rain) {
        showParticles_ = particles;
        showRain_ = rain;
    }
    /// The level's 3-D viewport draws what the effects built this frame.
    static void Draw(Graphics::Viewport& viewport, void* self) {
        auto& e = *static_cast<Effects*>(self);
        if (e.showParticles_) e.particleQuads_ += e.particleModel_.Draw(e.scene_, viewport);
        if (e.showRain_) e.streakQuads_ += e.rainModel_.Draw(e.scene_, viewport);
    }

    int Streaks() const { return Rain::Local::sNumScreenLines[0]; }
    int Particles() const { return xParticleBatchNS::systems[particles_->mBatchSysID].units_used; }
    /// Quads handed to the draw models' shaders so far.
    long long StreakQuads() const { return streakQuads_; }
    long long ParticleQuads() const { return particleQuads_; }

private:
    DemoImmediateModel rainModel_;
    DemoImmediateModel particleModel_;
    alignas(16) unsigned char sceneMem_[16384];
    Graphics::Scene scene_;
    bool made_ = false;
    bool showParticles_ = true, showRain_ = true;
    long long streakQuads_ = 0, particleQuads_ = 0;
    int savedViewports_ = 0;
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

// The picture's pixels (their luma) that differ between two pictures of 640 x 480.
int ChangedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 2) changed += a[i] != b[i];
    return changed;
}

// One more frame of the effects with the level's figures held still, drawn showing only the chosen
// effects; the picture it shows.
std::vector<uint8_t> PictureShowing(GXScenes::DemoFrame& frame, Effects& effects, bool particles, bool rain) {
    effects.Update(kFrameTime);
    effects.Show(particles, rain);
    frame.Render();
    Graphics::SceneGraph::RenderFrameEnd();
    Memory::updateFrameAllocator.Reset();
    effects.Show(true, true);
    return std::vector<uint8_t>(frame.Shown(), frame.Shown() + 640 * 480 * 2);
}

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
    int bodies = 0, streaks = 0, particles = 0, particlePixels = 0, streakPixels = 0;
    long long streakQuads = 0, particleQuads = 0;
    bool effectsMade = false;
    float walked = 0.0f;
    {
        Patrols npcs;
        Props props;
        Effects effects(*frame);
        Hud hud;
        effectsMade = effects.Made();
        frame->SetBusy(true);
        frame->SetOverlay(effectsMade ? &Effects::Draw : nullptr, &effects);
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
        streakQuads = effects.StreakQuads();
        particleQuads = effects.ParticleQuads();
        // Where each effect shows: the picture without either against the picture with only it.
        if (effectsMade) {
            const std::vector<uint8_t> bare = PictureShowing(*frame, effects, false, false);
            particlePixels = ChangedPixels(bare, PictureShowing(*frame, effects, true, false));
            streakPixels = ChangedPixels(bare, PictureShowing(*frame, effects, false, true));
        }
        bodies = props.Bodies();
        streaks = effects.Streaks();
        walked = npcs.Walked();
        particles = effects.Particles();
        frame->SetOverlay(nullptr, nullptr);
        frame->SetBusy(false);
    }
    Physics::HavokShutdown();
    if (!effectsMade) state.SkipWithError("the effects' draw models cannot be made from the demo's records");
    if (frame->LitPixels() < 3072) state.SkipWithError("the busy level's frame shows nothing");
    // The first frame only sets each patrol out; after a few the NPCs are on their way.
    if (state.iterations() >= 10 && walked <= 0.0f) state.SkipWithError("the NPCs stood still");
    if (streakPixels == 0) state.SkipWithError("the rain's streaks do not reach the picture");
    if (particlePixels == 0) state.SkipWithError("the particles do not reach the picture");
    state.counters["frame_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["goal_s"] = kWholeFrameGoalSeconds;
    state.counters["bodies"] = bodies;
    state.counters["streaks"] = streaks;
    state.counters["particles"] = particles;
    state.counters["npc_walked"] = walked;
    state.counters["streak_quads"] = benchmark::Counter(static_cast<double>(streakQuads), benchmark::Counter::kAvgIterations);
    state.counters["particle_quads"] = benchmark::Counter(static_cast<double>(particleQuads), benchmark::Counter::kAvgIterations);
    state.counters["streak_pixels"] = streakPixels;
    state.counters["particle_pixels"] = particlePixels;
}
BENCHMARK(BM_BusyLevelWholeFrame)->ArgName("workers")->Arg(1)->Arg(8)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
