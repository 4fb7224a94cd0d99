// Particle systems: emission pace, bursts and culling, baked curves, flip-book frames, the block
// update's passes and drawing records, the quads with their near fade, the instance table and the
// refusal of broken records.
#include "Engine/Game/zFXParticleSystem.h"

#include "Engine/Core/x/ParticleGeometry.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xParticleBatch.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zFXParticleLocator.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "TestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace FX::Particles;
using Local::particle_instance;

constexpr float kPsFrame30 = 1.0f / 30.0f;

// Fills the generator's state with the Mersenne Twister's seeding recurrence, every word after the
// first made from the one before it, so a test's random draws repeat from run to run. left and
// initf mark the state as seeded but still to be regenerated before the first draw.
void PsSeed(uint32_t seed) {
    xRandNS::state[0] = seed;
    for (int i = 1; i < xRandNS::kStateWords; ++i)
        xRandNS::state[i] = 1812433253u * (xRandNS::state[i - 1] ^ (xRandNS::state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    xRandNS::left = 1;
    xRandNS::initf = 1;
}

// An unrotated transform: right, up and at lie along +x, +y and +z, so only the position varies
// between callers.
xMat4x3 PsAt(float x, float y, float z) {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    m.pos = {x, y, z};
    return m;
}

// A scene's particle state without a level: the batch, the instance table, one quad prototype to
// draw with, and viewport 0's camera at the origin looking along +z.
class zFXParticleSystemTest : public EngineTest {
protected:
    // Builds from the bottom up: memory level, entity manager, frame allocators, render lists,
    // drawing prototype, scene, viewport, and last the batch and the particle scene. A system made
    // before SceneEnter would have no batch or instance table to join.
    void SetUp() override {
        EngineTest::SetUp();
        // 5489 is the Mersenne Twister's customary default seed. Tests that count random outcomes,
        // such as the floored lives among 16 particles, depend on this fixed sequence.
        PsSeed(5489u);
        xMemInitAllocList();
        // Records and instances allocated from here on belong to this level and go in one stroke
        // when TearDown pops it, so the tests never free them one by one.
        level_ = xMemPushBase();
        // The systems are made of handles, as a level's are.
        if (!World::GetEntityManager()) {
            World::entityMgrModule->Startup(0);
            // Remembers who started the manager, so that TearDown shuts down only one this fixture
            // started and leaves a manager that was already running alone.
            ownManager_ = true;
        }
        Memory::CreateFrameAllocators();
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.Create());
        ASSERT_TRUE(Graphics::SceneGraph::CreateLists());
        // The drawing chain is linked by hand from here on: the prototype's geometry handle leads
        // to the geometry entity, that to the material, the material to the effect and the effect
        // to this shader.
        shader_.indexedAttribCount = 1;
        effect_.shaders = &shader_;
        materialEnt_.material.effect = &effect_;
        geomEnt_.vertexDeclHash = Zozu::ImmediateVertex::kVertexDeclHash;
        geomEnt_.builderData.materialEnt = &materialEnt_;
        geomHandle_.entity = &geomEnt_;
        model_.proto.geomCount = 1;
        model_.geometry = &geomHandle_;
        ASSERT_TRUE(scene_.Create(sceneMem_, sizeof sceneMem_, 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene_;
        savedCam_ = zViewportNS::viewports[0].zcam;
        // With viewport 0 the only active one, switching it off is enough to put an instance out
        // of view. The burst test does just that.
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i].isActive = false;
        cam_.camGroup.mat = PsAt(0.0f, 0.0f, 0.0f);
        zViewportNS::viewports[0].zcam = &cam_;
        zViewportNS::viewports[0].isActive = true;
        xParticleBatchSceneEnter();
        SceneEnter();
    }
    // Undoes SetUp with the systems first. GiveBack removes their handles through the entity
    // manager, so it has to run before the shutdown, and the systems' batch and volume entries
    // have to be let go before the particle scene ends.
    void TearDown() override {
        while (!systems_.empty()) GiveBack(*systems_.back());
        if (ownManager_) World::entityMgrModule->Shutdown(0);
        ownManager_ = false;
        SceneExit();
        xParticleBatchSceneExit();
        // The viewport is global while cam_ is a member of the fixture, so the pointer has to be
        // put back before the fixture goes away.
        zViewportNS::viewports[0].zcam = savedCam_;
        for (int i = 0; i < kViewportCount; ++i) zViewportNS::viewports[i].isActive = false;
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene_.Destroy();
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        xMemPopBase(level_);
        EngineTest::TearDown();
    }

    // A record in the engine's memory: a point volume, ten seconds of life, white, size 1, opaque,
    // one frame.
    static Zozu::FXParticleSystem* Record(uint32_t extraBytes = 0) {
        // The extra bytes follow the record directly, so a test can lay out a coordinate or attach
        // list at r + 1 and point the record's list there.
        auto* r = static_cast<Zozu::FXParticleSystem*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::FXParticleSystem) + extraBytes, 0, eMemMgrTag_Particle));
        r->base.baseType = zFXParticleSystem::kTypeIndex;
        r->LifetimeBase = 10.0f;
        r->EmissionLifetime = 1.0f;
        r->Rotation = Zozu::FXParticleSystem::NO_INITIAL_CHANGE;
        r->textureDataType = Zozu::FXParticleSystem::NoAnimation;
        r->SpeedScaleMin = 1.0f;
        r->SpeedScaleMax = 1.0f;
        // Equal ends bake a curve of a single sample. A test that wants a value to change over a
        // particle's life has to set the two ends apart.
        r->WidthMin = r->WidthMax = 1.0f;
        r->HeightMin = r->HeightMax = 1.0f;
        r->AlphaMin = r->AlphaMax = 1.0f;
        for (int c = 0; c < 3; ++c) r->ColorMin[c] = r->ColorMax[c] = 1.0f;
        // One above the smallest 32-bit integer, so practically any other priority outranks it.
        // The widget test needs this: there a priority of 0 has to win.
        r->cullPriority = -2147483647;
        return r;
    }
    // The system of a record, made of a handle of the record's id (or of one of its own when the
    // record has none), set up with the batch and drawn with the test's prototype.
    zFXParticleSystem& System(const Zozu::FXParticleSystem* record) {
        // The counter gives two systems of the same record separate handles, as the volume test
        // needs. A record with an id keeps it, so that a widget or another system can find the
        // system by that id.
        const uint64_t id = record->base.id.Get() ? record->base.id.Get() : kPsOwnIds + ownIds_++;
        zFXParticleSystem* system = MadeOfHandle<zFXParticleSystem>(id, "FXParticleSystem");
        system->Construct(record);
        system->BatchSetup(false);
        // A negative index means the system got no place in the batch, and indexing with it would
        // write in front of the array.
        if (system->mBatchSysID >= 0) xParticleBatchNS::systems[system->mBatchSysID].entity = &model_.proto;
        // Keeps the system for TearDown, which destroys whatever the test has not already handed
        // to GiveBack.
        systems_.push_back(system);
        return *system;
    }
    // A registered instance of the system at `at`.
    SystemInstance& Instance(zFXParticleSystem& system, const xMat4x3& at = PsAt(0.0f, 0.0f, 10.0f)) {
        // The instance is constructed in the fixture's memory level and no destructor is run here:
        // a test that wants its table entry back calls UnregisterSelf itself.
        void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(SystemInstance), 0, eMemMgrTag_Particle);
        auto* instance = new (memory) SystemInstance(&system);
        // Takes an entry in the instance table. With the table full the pool index stays 0, which
        // stands for no entry.
        instance->RegisterSelf();
        // The default place is 10 units straight ahead of viewport 0's camera, so an instance is
        // in view unless a test arranges otherwise.
        instance->mBaseTransform.transform = at;
        return *instance;
    }
    // Destroys a system System made and lets go of its handle.
    void GiveBack(zFXParticleSystem& system) {
        // Read before the system is destroyed, because the handle can be removed only afterwards
        // and the system can no longer be asked for it by then.
        World::EntityHandleBase* handle = system.handle;
        // Taken off the list first, so that TearDown does not give the same system back a second
        // time.
        std::erase(systems_, &system);
        GiveBackMadeOfHandle(&system);
        World::GetEntityManager()->RemoveHandle(handle);
    }
    // Reads the live count kept in the instance's table entry, not the particles themselves. Tests
    // that place particles by hand therefore have to set the count by hand too.
    static int Alive(const SystemInstance& instance) { return Local::GeneratorAt(instance.GetPoolIdx()).mParticlesAlive; }
    static particle_instance Particle(uint32_t poolIdx, float age, const xVec3& loc = {0.0f, 0.0f, 10.0f}) {
        // Zeroing leaves the particle without velocity and with an age rate of 0, so it neither
        // moves nor grows older unless the test says so.
        particle_instance p{};
        p.loc = loc;
        p.age = age;
        p.poolIdx = poolIdx;
        return p;
    }
    // Runs the block update over `ps`; the drawing records land in `records`.
    static int Block(zFXParticleSystem& system, std::vector<particle_instance>& ps, std::vector<unsigned char>& records, int& written, float dt) {
        // The 0xEE fill shows which bytes the update left alone, and the one byte beyond the last
        // possible record lets a test see a write past the end.
        records.assign(ps.size() * system.mOffsetTotal + 1, 0xEE);
        written = 0;
        // An inside-out box, larger than any particle's place on the low side and smaller on the
        // high side, so the first particle counted in sets both corners.
        xVec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        const int left = zFXParticleSystem::UpdateParticles(&written, records.data(), static_cast<int>(ps.size()), 0, reinterpret_cast<unsigned char*>(ps.data()),
                                                           static_cast<int>(ps.size()), &system, &lo, &hi, dt);
        // The update packs the survivors at the front and returns their number. Cutting the vector
        // there drops the dead ones, so the next call starts from living particles only.
        ps.resize(static_cast<size_t>(left));
        return left;
    }
    template <typename T>
    static T Field(const std::vector<unsigned char>& records, const zFXParticleSystem& system, int i, int offset) {
        T v;
        // Copied bytewise, because the records lie in a plain byte buffer and reading a float
        // through a cast pointer would break the aliasing rules.
        std::memcpy(&v, records.data() + static_cast<size_t>(i) * system.mOffsetTotal + offset, sizeof v);
        return v;
    }
    // The quads SetupGeometry builds from `records` for a camera at (0, 0, -10) looking along +z, as committed.
    std::vector<Zozu::ImmediateVertex> Quads(zFXParticleSystem& system, std::vector<unsigned char>& records, int count) {
        ParticleGeometry geometry(count, &model_.proto);
        EXPECT_TRUE(geometry.Valid());
        Math::Matrix43 camera = Math::_matIdentity;
        // With the camera at z = -10 and looking along +z, a particle on the axis is z + 10 units
        // away: one at z = -5.5 is 4.5 units off.
        camera.SetPos(0.0f, 0.0f, -10.0f);
        zFXParticleSystem::SetupGeometry(records.data(), count, geometry, &system, &camera);
        // Committing hands the vertices to the prototype's geometry entity, which is why they are
        // read back through geomEnt_ and not through the local geometry.
        CommitParticleGeometry(geometry, &scene_, 1, nullptr);
        const auto* g = static_cast<const World::ImmediateGeometry*>(geomEnt_.renderable->geom);
        const auto* v = reinterpret_cast<const Zozu::ImmediateVertex*>(g->vertexData);
        // Returns a copy, so the result does not hang on geometry that belongs to the scene.
        return std::vector<Zozu::ImmediateVertex>(v, v + g->vertexCount);
    }

    static constexpr uint64_t kPsOwnIds = 0x0000000200000F00;
    int level_ = 0;
    bool ownManager_ = false;
    uint64_t ownIds_ = 0;
    std::vector<zFXParticleSystem*> systems_;
    zCam cam_;
    zCam* savedCam_ = nullptr;
    Graphics::Shader shader_;
    Graphics::Effect effect_;
    World::MaterialEntity materialEnt_;
    World::ImmediateGeometryEntity geomEnt_;
    World::EntityHandleBase geomHandle_{};
    // The prototype's one geometry handle lies right behind it.
    struct PrototypeWithGeometry {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    } model_{};
    alignas(16) unsigned char sceneMem_[16384];
    Graphics::Scene scene_;
};

// Volume records are kept packed: when one goes, the last moves into its place. Here entry 1 moves
// to entry 0, so the locator that held it must be pointed at the new place and the owner table
// must follow, or the surviving system would emit from a vacated entry.
TEST_F(zFXParticleSystemTest, ASystemGoingAwayGivesItsVolumeRecordBackAndTheMovedRecordKeepsItsHolder) {
    const Zozu::FXParticleSystem* record = Record();
    zFXParticleSystem& gone = System(record);
    zFXParticleSystem& kept = System(record);
    ASSERT_EQ(Local::activities_used, 2);
    ASSERT_EQ(kept.mLocator.activity, &Local::activities[1]);
    GiveBack(gone);
    EXPECT_EQ(Local::activities_used, 1);
    EXPECT_EQ(kept.mLocator.activity, &Local::activities[0]);
    EXPECT_EQ(Local::activity_owners[0], &kept.mLocator);
    EXPECT_EQ(Local::activity_owners[1], nullptr);
}

// 2.5 particles a second is one every 0.4 s, or 12 frames of 1/30 s. Starting with frame 0 the
// births fall near frames 0, 12, 24 and 36, so 40 frames hold four of them, and the fifth would
// come near frame 48.
TEST_F(zFXParticleSystemTest, ARateOfTwoAndAHalfAtThirtyFramesEmitsOnTheFirstFrameThenAboutEveryFourTenths) {
    Zozu::FXParticleSystem* r = Record();
    r->EmitRateMin = r->EmitRateMax = 2.5f;
    zFXParticleSystem& system = System(r);
    EXPECT_EQ(system.mRateCurve.mNumPointsMinus1, 0.0f) << "equal rates bake one sample";
    SystemInstance& instance = Instance(system);
    instance.SetRunning(true);
    std::vector<int> births;
    for (int frame = 0; frame < 40; ++frame) {
        // Particles live ten seconds here and the run lasts 1.33 s, so none dies and a rise in the
        // count can only be a birth.
        const int before = Alive(instance);
        FX::Particles::Update(kPsFrame30);
        if (Alive(instance) > before) births.push_back(frame);
    }
    ASSERT_EQ(births.size(), 4u);
    EXPECT_EQ(births[0], 0);
    for (size_t i = 1; i < births.size(); ++i) EXPECT_NEAR(births[i] - births[i - 1], 12, 1) << "0.4 s at 30 frames a second";
}

// The rate runs from 3 to 30 over the emission lifetime. With a lifetime of 0 there is no span to
// divide by, so the rate must stay at 3. One second then gives the first particle plus about three
// more, while a rate climbing towards 30 would give far more.
TEST_F(zFXParticleSystemTest, WithoutAnEmissionLifetimeTheRateStaysAtItsStart) {
    Zozu::FXParticleSystem* r = Record();
    r->EmitRateMin = 3.0f;
    r->EmitRateMax = 30.0f;
    r->EmissionLifetime = 0.0f;
    zFXParticleSystem& system = System(r);
    SystemInstance& instance = Instance(system);
    instance.SetRunning(true);
    for (int frame = 0; frame < 30; ++frame) FX::Particles::Update(kPsFrame30);
    EXPECT_EQ(instance.mRateLifeTime, 0.0f);
    EXPECT_NEAR(Alive(instance), 4, 1) << "the first particle, then 3 a second";
}

// A burst takes the rate as a number of particles, rounded down: 5.7 gives 5, and a negative rate
// gives none. An instance out of view skips its burst unless its particles are ageless, since
// ageless ones would otherwise be absent for good.
TEST_F(zFXParticleSystemTest, ABurstEmitsOnceAndOutOfViewOnlyWhenAgeless) {
    struct Case {
        const char* what;
        float rate, life;
        bool inView;
        int expected;
    } cases[] = {
        {"in view: the floored rate, once", 5.7f, 1.0f, true, 5},
        {"out of view with a life: nothing", 5.0f, 1.0f, false, 0},
        {"out of view and ageless: the burst anyway", 5.0f, 0.0f, false, 5},
        {"a negative rate: nothing", -3.0f, 1.0f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zozu::FXParticleSystem* r = Record();
        r->Burst = 1;
        r->EmitRateMin = r->EmitRateMax = c.rate;
        r->LifetimeBase = c.life;
        zFXParticleSystem& system = System(r);
        SystemInstance& instance = Instance(system);
        // Viewport 0 is the only active one, so switching it off leaves nothing that could see the
        // instance.
        zViewportNS::viewports[0].isActive = c.inView;
        instance.SetRunning(true);
        instance.Update(kPsFrame30);
        EXPECT_EQ(Alive(instance), c.expected);
        // Emitting ends with the first update in all four cases, also where nothing came out, so a
        // skipped burst is not made up for later.
        EXPECT_FALSE(instance.mIsEmitting);
        instance.Update(kPsFrame30);
        EXPECT_EQ(Alive(instance), c.expected) << "no second burst";
        instance.SetRunning(false);
        // The burst's particles have not run out, so their count is cleared by hand before the
        // table entry is given up for the next case.
        Local::GeneratorAt(instance.GetPoolIdx()).mParticlesAlive = 0;
        instance.UnregisterSelf();
        zViewportNS::viewports[0].isActive = true;
    }
}

// A life of 2 s gives 60 samples, stored as 59. A life of 10 s would give 300 and is held at 128,
// stored as 127. Lives of 0.01 s and -1 s both end at the minimum of two samples, stored as 1, so
// the curve still has two ends to run between.
TEST_F(zFXParticleSystemTest, ACurveTakesThirtySamplesASecondOfLifeBetweenTwoAndOneHundredTwentyEight) {
    struct Case {
        float life;
        float pointsMinus1;
    } cases[] = {{0.01f, 1.0f}, {2.0f, 59.0f}, {10.0f, 127.0f}, {-1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        Zozu::FXParticleSystem* r = Record();
        r->LifetimeBase = c.life;
        r->AlphaMin = 0.0f;
        r->AlphaMax = 1.0f;
        zFXParticleSystem& system = System(r);
        EXPECT_EQ(system.mAlphaCurve.mNumPointsMinus1, c.pointsMinus1);
        EXPECT_EQ(system.mWidthCurve.mNumPointsMinus1, 0.0f) << "equal ends: one sample";
        // Without a curve the samples run linearly from the minimum, short of the maximum.
        EXPECT_EQ(system.mAlphaCurve.Evaluate(0.0f), 0.0f);
        // Sample i of n is i / n of the way, so the last one stops a step short of the maximum: 59
        // / 60 for a life of 2 s and 1 / 2 for the shortest curve.
        EXPECT_FLOAT_EQ(system.mAlphaCurve.Evaluate(1.0f), c.pointsMinus1 / (c.pointsMinus1 + 1.0f));
    }
}

// One system goes through the sources of flip-book frames in turn. Texture v runs upwards from the
// bottom while rows and listed coordinates count from the top, so a frame's top edge is v0 = 1 -
// row / rows.
TEST_F(zFXParticleSystemTest, FramesComeFromTheGridTheCellsOrTheListAndAtLeastOne) {
    Zozu::FXParticleSystem* r = Record(2 * sizeof(Zozu::UVCoordRecord));
    r->textureDataType = Zozu::FXParticleSystem::FullTexture;
    r->Rows = 2;
    r->Columns = 3;
    r->ColumnFirst = 1;
    zFXParticleSystem& grid = System(r);
    ASSERT_EQ(grid.mUVAnimCount, 6u);
    // Frame 1, numbered down the columns: row 1, column 0.
    EXPECT_FLOAT_EQ(grid.mUVAnimList[1].u0, 0.0f);
    // Row 1 of 2 spans from 1 - 1/2 = 0.5 at its top edge down to 1 - 2/2 = 0 at its bottom edge.
    EXPECT_FLOAT_EQ(grid.mUVAnimList[1].v0, 0.5f);
    EXPECT_FLOAT_EQ(grid.mUVAnimList[1].u1, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(grid.mUVAnimList[1].v1, 0.0f);

    r->ColumnFirst = 0;
    r->textureDataType = Zozu::FXParticleSystem::UseCells;
    // In this mode the list's two words are no list at all: the count holds the first cell and the
    // data word the last, both included. Cells 2 to 4 therefore make three frames.
    r->UVCoords.count = 2;
    r->UVCoords.data.SetWord(4);
    // UVSetup reads the record again, so an edit made after the system was set up counts from this
    // call on.
    grid.UVSetup();
    ASSERT_EQ(grid.mUVAnimCount, 3u) << "cells 2, 3 and 4";
    EXPECT_FLOAT_EQ(grid.mUVAnimList[0].u0, 2.0f / 3.0f) << "cell 2: row 0, column 2";
    EXPECT_FLOAT_EQ(grid.mUVAnimList[2].v0, 0.5f) << "cell 4: row 1, column 1";
    EXPECT_FLOAT_EQ(grid.mUVAnimList[2].u0, 1.0f / 3.0f);

    r->textureDataType = Zozu::FXParticleSystem::UseCoordList;
    auto* coords = reinterpret_cast<Zozu::UVCoordRecord*>(r + 1);
    // Only the second entry is filled in and checked. Its v of 0.5 and 1.0 from the top become 1 -
    // 0.5 = 0.5 and 1 - 1 = 0.
    coords[1] = {0.25f, 0.5f, 0.75f, 1.0f};
    r->UVCoords.count = 2;
    r->UVCoords.data.Set(reinterpret_cast<unsigned char*>(coords));
    grid.UVSetup();
    ASSERT_EQ(grid.mUVAnimCount, 2u);
    EXPECT_FLOAT_EQ(grid.mUVAnimList[1].v0, 0.5f);
    EXPECT_FLOAT_EQ(grid.mUVAnimList[1].v1, 0.0f) << "v measured from the top";

    r->textureDataType = Zozu::FXParticleSystem::FullTexture;
    // No rows means no frames to cut, yet a particle still needs one to draw with, so the frame
    // count never drops to 0 here.
    r->Rows = 0;
    grid.UVSetup();
    ASSERT_EQ(grid.mUVAnimCount, 1u) << "an empty grid: the whole texture";
    EXPECT_EQ(grid.mUVAnimList[0].u1, 1.0f);
    EXPECT_EQ(grid.mUVAnimList[0].v0, 1.0f);
}

// The checks run on the bare record, without a system, because a broken record has to be caught
// before anything follows its lists. The blob ends 40 bytes behind the record, and the list sizes
// are chosen around that limit.
TEST_F(zFXParticleSystemTest, BrokenRecordsAreRefused) {
    Zozu::FXParticleSystem* r = Record(40);
    const World::BlobSpan blob(r, static_cast<int32_t>(sizeof(Zozu::FXParticleSystem) + 40));
    // The damaged field and its fault, empty for a record that holds.
    const auto fault = [&] {
        // A fault converts to true only when something is wrong, so a record that holds yields the
        // empty string.
        const Util::RecordFault f = zFXParticleSystem::RecordFault(blob, *r);
        return f ? std::string(f.field) + ": " + f.fault : std::string();
    };
    EXPECT_EQ(fault(), "");
    r->textureDataType = Zozu::FXParticleSystem::UseCells;
    r->UVCoords.count = 4;
    r->UVCoords.data.SetWord(2);
    EXPECT_EQ(fault(), "UVCoords: its last cell comes before its first");
    r->textureDataType = Zozu::FXParticleSystem::UseCoordList;
    r->UVCoords.count = 3;
    r->UVCoords.data.Set(reinterpret_cast<unsigned char*>(r + 1));
    EXPECT_EQ(fault(), "UVCoords: its coordinate list runs past its blob") << "48 bytes in 40";
    // Two coordinates of 16 bytes take 32 of the 40 bytes. Leaving this list in order also makes
    // sure the next fault can come only from the collision list.
    r->UVCoords.count = 2;
    EXPECT_EQ(fault(), "");
    r->CollisionSystems.count = 1;
    r->CollisionSystems.data.Set(reinterpret_cast<unsigned char*>(r + 1));
    EXPECT_EQ(fault(), "CollisionSystems: its list runs past its blob") << "80 bytes in 40";
}

// A drawing record starts with the position at 0, width at 12 and height at 16, with colour bytes
// from 24 and the frame at 28. What follows at 32 depends on the rotation mode: a 4-byte rotation
// ends the record at 36, a 12-byte direction at 44.
TEST_F(zFXParticleSystemTest, DrawingRecordsAre36BytesWithARotationOr44WithADirection) {
    Zozu::FXParticleSystem* r = Record();
    r->RotationUpdate = Zozu::FXParticleSystem::ByValue;
    r->RotationMin = r->RotationMax = 90.0f;
    r->WidthMin = r->WidthMax = 2.0f;
    r->HeightMin = r->HeightMax = 3.0f;
    r->AlphaMin = r->AlphaMax = 0.5f;
    r->ColorMin[0] = r->ColorMax[0] = 2.0f;
    r->ColorMin[1] = r->ColorMax[1] = -1.0f;
    r->ColorMin[2] = r->ColorMax[2] = 0.5f;
    zFXParticleSystem& system = System(r);
    EXPECT_EQ(system.mOffsetTotal, 36);
    std::vector<particle_instance> ps{Particle(0, 0.25f, {1.0f, 2.0f, 3.0f})};
    ps[0].rot = 0.5f;
    ps[0].scaleDelta = 0.25f;
    std::vector<unsigned char> records;
    int written = 0;
    // A time step of 0 keeps the particle where and as old as it is, so the record can be compared
    // with exact numbers.
    ASSERT_EQ(Block(system, ps, records, written, 0.0f), 1);
    ASSERT_EQ(written, 1);
    EXPECT_EQ(Field<float>(records, system, 0, 0), 1.0f);
    EXPECT_EQ(Field<float>(records, system, 0, 8), 3.0f);
    EXPECT_EQ(Field<float>(records, system, 0, 12), 2.25f) << "width with the size offset";
    EXPECT_EQ(Field<float>(records, system, 0, 16), 3.25f);
    EXPECT_EQ(Field<float>(records, system, 0, 20), 0.5f);
    EXPECT_EQ(records[24], 255) << "red clamped";
    EXPECT_EQ(records[25], 0) << "green clamped";
    // 0.5 x 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(records[26], 127);
    EXPECT_EQ(Field<uint32_t>(records, system, 0, 28), 0u);
    // 90 degrees is one quarter turn, added to the particle's own 0.5.
    EXPECT_EQ(Field<float>(records, system, 0, 32), 1.5f) << "the particle's rotation plus 90 degrees in quarter turns";
    EXPECT_EQ(records[36], 0xEE) << "nothing past 36 bytes";

    r->RotationUpdate = Zozu::FXParticleSystem::AlongTangent;
    zFXParticleSystem& tangent = System(r);
    EXPECT_EQ(tangent.mOffsetTotal, 44);
    ps = {Particle(0, 0.25f)};
    ps[0].dir = {0.0f, 4.0f, 0.0f};
    ASSERT_EQ(Block(tangent, ps, records, written, 0.0f), 1);
    EXPECT_EQ(Field<float>(records, tangent, 0, 36), 4.0f) << "the direction at 32";
}

// Being undrawn and being dead are separate. The ageless particle at alpha 0 gets no record but
// stays. The other goes from 0.5 to 1.0 by 1.0 x 0.5 s, is still drawn, and is removed only by the
// next update, which finds it at 1.
TEST_F(zFXParticleSystemTest, AFaintParticleStaysAliveUndrawnAndAnAgeOfOneDrawsOnceMore) {
    Zozu::FXParticleSystem* r = Record();
    r->AlphaMin = 0.0f;
    r->AlphaMax = 1.0f;
    r->LifetimeBase = 1.0f;
    zFXParticleSystem& system = System(r);
    std::vector<particle_instance> ps{Particle(0, 0.0f), Particle(0, 0.5f)};
    ps[0].ageRate = 0.0f;
    ps[1].ageRate = 1.0f;
    std::vector<unsigned char> records;
    int written = 0;
    EXPECT_EQ(Block(system, ps, records, written, 0.5f), 2) << "alpha 0: kept";
    EXPECT_EQ(written, 1);
    // The faint particle went in first, so the update has exchanged the two: drawn particles are
    // packed ahead of undrawn ones, and an index into the block does not stay with its particle.
    EXPECT_EQ(ps[0].age, 1.0f) << "the drawn particle comes first";
    EXPECT_EQ(Block(system, ps, records, written, 0.5f), 1) << "an age of 1 dies at the next update";
}

// Four frames at 8 a second last 0.5 s, and a step of 0.125 s moves one frame on. The frame
// advances before the record is written, so the first record shows frame 1 and the fourth is back
// at 0. The particle is ageless, so its age plays no part.
TEST_F(zFXParticleSystemTest, FourFramesAtEightAFrameCycleEveryHalfSecond) {
    Zozu::FXParticleSystem* r = Record();
    r->textureDataType = Zozu::FXParticleSystem::FullTexture;
    r->Rows = r->Columns = 2;
    r->FPS = 8.0f;
    zFXParticleSystem& system = System(r);
    std::vector<particle_instance> ps{Particle(0, 0.0f)};
    std::vector<unsigned char> records;
    int written = 0;
    std::vector<uint32_t> frames;
    for (int i = 0; i < 5; ++i) {
        Block(system, ps, records, written, 0.125f);
        frames.push_back(Field<uint32_t>(records, system, 0, 28));
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{1, 2, 3, 0, 1}));
}

// The cap shortens a velocity of 10 to 5 along its own direction and leaves one of 4 alone. It is
// applied even with a time step of 0.
TEST_F(zFXParticleSystemTest, MaxVelocityCapsLongerVelocitiesOnly) {
    Zozu::FXParticleSystem* r = Record();
    r->MaxVelocity = 5.0f;
    zFXParticleSystem& system = System(r);
    std::vector<particle_instance> ps{Particle(0, 0.0f), Particle(0, 0.0f)};
    ps[0].dir = {10.0f, 0.0f, 0.0f};
    ps[1].dir = {0.0f, 4.0f, 0.0f};
    std::vector<unsigned char> records;
    int written = 0;
    Block(system, ps, records, written, 0.0f);
    EXPECT_FLOAT_EQ(ps[0].dir.x, 5.0f);
    EXPECT_FLOAT_EQ(ps[1].dir.y, 4.0f);
    // The block update takes the limit from the record itself, so the change counts without
    // setting the system up again.
    r->MaxVelocity = 0.0f;
    ps[0].dir = {10.0f, 0.0f, 0.0f};
    Block(system, ps, records, written, 0.0f);
    EXPECT_FLOAT_EQ(ps[0].dir.x, 10.0f) << "0: no cap";
}

// Instances of one system share its particle blocks, so killing one has to pick out its particles
// by pool index and count down only its own entry.
TEST_F(zFXParticleSystemTest, KillingOneInstanceRemovesOnlyItsParticlesAndItsCount) {
    Zozu::FXParticleSystem* r = Record();
    zFXParticleSystem& system = System(r);
    SystemInstance& a = Instance(system);
    SystemInstance& b = Instance(system);
    a.SetRunning(true);
    b.SetRunning(true);
    std::vector<particle_instance> ps;
    // The owners are interleaved, so removing the particles of one in the middle of the block must
    // not skip or lose a neighbour of the other.
    for (SystemInstance* owner : {&a, &b, &a, &a, &b}) ps.push_back(Particle(owner->GetPoolIdx(), 0.1f));
    // These particles were placed by hand and not emitted, so the counts are set to match: 3 for
    // the killed instance, to fall to 0, and 2 for the other, to stay.
    Local::GeneratorAt(a.GetPoolIdx()).mParticlesAlive = 3;
    Local::GeneratorAt(b.GetPoolIdx()).mParticlesAlive = 2;
    Local::GeneratorAt(a.GetPoolIdx()).mKillAll = true;
    std::vector<unsigned char> records;
    int written = 0;
    Block(system, ps, records, written, 0.0f);
    Block(system, ps, records, written, 0.0f);
    ASSERT_EQ(ps.size(), 2u);
    for (const particle_instance& p : ps) EXPECT_EQ(p.poolIdx, b.GetPoolIdx());
    EXPECT_EQ(Alive(a), 0);
    EXPECT_EQ(Alive(b), 2);
}

// Distances from the camera are 1.5, 4.5 and 7 units. Alpha is scaled by (d x d - 4) / 45, where
// 45 is 49 - 4: at 4.5 units that is 16.25 / 45 = 0.36, or 92 of 255, and at 7 units exactly 1.
// Closer than 2 units no quad is built.
TEST_F(zFXParticleSystemTest, QuadsFadeInBetweenTwoAndSevenUnitsAndMissingOnesAreInvisible) {
    Zozu::FXParticleSystem* r = Record();
    r->AlphaMin = r->AlphaMax = 1.0f;
    zFXParticleSystem& system = System(r);
    std::vector<particle_instance> ps{Particle(0, 0.0f, {0.0f, 0.0f, -8.5f}), Particle(0, 0.0f, {0.0f, 0.0f, -5.5f}), Particle(0, 0.0f, {0.0f, 0.0f, -3.0f})};
    std::vector<unsigned char> records;
    int written = 0;
    Block(system, ps, records, written, 0.0f);
    ASSERT_EQ(written, 3);
    const std::vector<Zozu::ImmediateVertex> v = Quads(system, records, 3);
    // Room is reserved for one quad a record before it is known which ones are dropped, so the
    // unused place must be filled with something that does not show.
    ASSERT_EQ(v.size(), 12u) << "three quads for three records";
    EXPECT_EQ(v[0].color.Get() & 0xFF, static_cast<uint32_t>(static_cast<int>(255.0f * (20.25f - 4.0f) / 45.0f))) << "4.5 units: alpha x 0.36";
    // Alpha sits in the low byte of the colour and the three bytes above it hold white. As the
    // nearest record is skipped, the first quad belongs to the second particle.
    EXPECT_EQ(v[0].color.Get() >> 8, 0xFFFFFFu);
    EXPECT_EQ(v[4].color.Get() & 0xFF, 255u) << "7 units: unchanged";
    // The record at 1.5 units gives no quad: the third is invisible, 0.1 wide at the origin.
    EXPECT_EQ(v[8].color.Get(), 0u);
    for (int k = 8; k < 12; ++k) {
        EXPECT_NEAR(std::fabs(v[k].x.Get()), 0.05f, 1e-5f);
        EXPECT_NEAR(std::fabs(v[k].y.Get()), 0.05f, 1e-5f);
        EXPECT_EQ(v[k].z.Get(), 0.0f);
    }
    // The 4.5-unit quad is 1 x 1 about its place.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(std::fabs(v[k].x.Get()), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(v[k].y.Get()), 0.5f, 1e-5f);
        EXPECT_NEAR(v[k].z.Get(), -5.5f, 1e-5f);
    }
}

// The base of 1 s with a variance of 2 can draw a life below zero. The age rate is one over the
// life, so without the floor of 0.001 s it could be negative or infinite. With the floor it tops
// out at 1 / 0.001 = 1000.
TEST_F(zFXParticleSystemTest, EmissionFloorsTheLifeAndTakesDefaultsAtIndexZero) {
    Zozu::FXParticleSystem* r = Record();
    r->LifetimeBase = 1.0f;
    r->LifetimeVariance = 2.0f;
    zFXParticleSystem& system = System(r);
    system.Emit(16.0f, PsAt(0.0f, 0.0f, 10.0f), 0);
    const xParticleBatchNS::internal_system& batch = xParticleBatchNS::systems[system.mBatchSysID];
    ASSERT_EQ(batch.units_used, 16) << "index 0: emitted with the defaults";
    // All 16 particles are read as one array from the first block of the system's list.
    const auto* ps = reinterpret_cast<const particle_instance*>(batch.block_list->mem);
    int floored = 0;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ps[i].poolIdx, 0u);
        EXPECT_GT(ps[i].ageRate, 0.0f);
        EXPECT_LE(ps[i].ageRate, 1000.001f);
        floored += ps[i].ageRate > 999.0f;
    }
    EXPECT_GT(floored, 0) << "a variance beyond the base floors the life at 1 ms";
}

// Entry 0 stands for no entry, so 1024 registered instances take the indices 1 to 1024. One more
// gets index 0 and refuses to run. The unknown re-emission id is logged and leaves no instance
// behind, so it uses up none of the places counted here.
TEST_F(zFXParticleSystemTest, TheTableHoldsTheSystemsPlus1024AndAReemitIdOfNoSystemIsIgnored) {
    Zozu::FXParticleSystem* r = Record();
    r->ReemitSystemID = 0x1234;
    zFXParticleSystem& system = System(r);
    EXPECT_EQ(system.mReemitInstance, nullptr);
    EXPECT_NE(Captured().find("0x0000000000001234 names no particle system"), std::string::npos) << Captured();
    EXPECT_EQ(Local::sMaxSystems, 1024u) << "no particle system in the scene";
    std::vector<SystemInstance*> instances;
    for (int i = 0; i < 1024; ++i) instances.push_back(&Instance(system));
    EXPECT_EQ(instances.back()->GetPoolIdx(), 1024u);
    SystemInstance& extra = Instance(system);
    EXPECT_EQ(extra.GetPoolIdx(), 0u);
    extra.SetRunning(true);
    EXPECT_FALSE(extra.mIsRunning);
    // The first instance made holds entry 1, and giving it up must clear that entry so that
    // nothing can reach the instance through the table.
    instances.front()->UnregisterSelf();
    EXPECT_EQ(Local::InstanceAt(1), nullptr);
}

// Walks a widget element through its operations in the order a spawn uses them: make, start,
// follow, stop, cleanup. The element is raw memory in which make builds the instance, and the
// system must already exist under its id for make to find it.
TEST_F(zFXParticleSystemTest, AParticleWidgetRunsAnInstanceOfItsSystemInTheTableUntilCleanedUp) {
    constexpr uint64_t kPsSystemId = 0x0000000200000E81;
    Zozu::FXParticleSystem* r = Record();
    r->base.id = kPsSystemId;
    r->EmitRateMin = r->EmitRateMax = 2.5f;
    zFXParticleSystem& system = System(r);
    // The spawn point and the widget pools live under a memory level above the system's.
    FXSpawnTestPools pools;
    pools.Open(false);
    Zozu::FXSpawn* record = FXSpawnTestRecord(0x0000000200000E80, 1);
    FXSpawnTestWidget(record, 0).Generator = kPsSystemId;
    record->Culling.cullDistance = -1.0f; // its priority 0 wins over the system's: the scene's distance
    FX::zFXSpawn* spawn = pools.Placed(record);
    const FX::WidgetKindOps& ops = *FX::WidgetKindOpsOf(FX::WidgetKind::Particles);
    alignas(SystemInstance) unsigned char element[sizeof(SystemInstance)] = {};
    ops.make(*spawn, 0, element);
    auto* instance = reinterpret_cast<SystemInstance*>(element);
    EXPECT_EQ(instance->mSystem, &system);
    EXPECT_EQ(instance->GetPoolIdx(), 1u);
    EXPECT_EQ(Local::InstanceAt(1), instance);
    xVec3 soundAt{};
    EXPECT_TRUE(ops.start(*spawn, 0, element, &soundAt));
    // Moves the element in front of the camera before the update, and the first update then emits
    // one particle at once, as the emission rate test shows.
    ops.follow(*spawn, 0, element, PsAt(1.0f, 2.0f, 3.0f), false);
    FX::Particles::Update(kPsFrame30);
    EXPECT_EQ(Alive(*instance), 1);
    // A gentle stop ends emission only. The particle already out keeps the element unfinished
    // until it is gone.
    ops.stop(*spawn, 0, element, false);
    EXPECT_FALSE(ops.isFinished(*spawn, 0, element)) << "its particle still lives";
    ops.stop(*spawn, 0, element, true);
    EXPECT_TRUE(Local::GeneratorAt(1).mKillAll) << "an immediate stop kills its particles";
    // isFinished waits for the live count, so the count is brought to 0 directly and one more
    // update is run.
    Local::GeneratorAt(1).mParticlesAlive = 0;
    FX::Particles::Update(kPsFrame30);
    EXPECT_TRUE(ops.isFinished(*spawn, 0, element));
    ops.cleanup(*spawn, 0, element);
    EXPECT_EQ(Local::InstanceAt(1), nullptr) << "its table entry is given back";
    EXPECT_TRUE(ops.isFinished(*spawn, 0, element)) << "a cleaned-up element has nothing alive";
    // The spawn and its pools go first because their memory level lies above the system's, and
    // levels have to come off in reverse order.
    spawn->ClearOnSceneExit();
    pools.Close();
}

// A floating collectible of the scene's generic idle particles emits one at the bottom of each bob
// (a triangle wave of ±0.2 at 0.3 a second: 0.8 / 0.3 s from one bottom to the next), and none while
// hidden or when its record does not use them; leaving the scene lets the shared instance go.
TEST_F(zFXParticleSystemTest, AFloatingCollectibleEmitsOneGenericIdleParticleAtTheBottomOfEachBob) {
    zFXParticleSystem& system = System(Record());
    SystemInstance& shared = Instance(system);
    const uint32_t poolIdx = shared.GetPoolIdx();
    sGenericIdleFX = &shared;
    Zozu::zFloatingCollectibleAsset asset{};
    asset.UseGeneric = 1;
    zFloatingCollectible c;
    c.asset = &asset;
    c.visible = true;
    c.collectDist2 = -1.0f; // looks for no collector
    c.matrix = PsAt(0.0f, 0.0f, 10.0f);
    c.floatUp = false;
    c.floatOffset = -0.16f;
    c.Update(0.1f);
    EXPECT_EQ(Alive(shared), 0) << "-0.19: not yet at the bottom";
    c.Update(0.1f);
    EXPECT_EQ(Alive(shared), 1) << "the bottom";
    // Half a bob covers 0.4 in steps of 0.03, which is 13.3 steps, so the turn comes on the 14th.
    // A full bob therefore takes 28 steps here and not the 26.7 of the exact period, and after 27
    // there must still be no second particle.
    for (int i = 0; i < 27; ++i) c.Update(0.1f);
    EXPECT_EQ(Alive(shared), 1) << "2.7 s later, just before the next bottom";
    c.Update(0.1f);
    EXPECT_EQ(Alive(shared), 2) << "2.8 s later";
    c.visible = false;
    // 28 steps are a full bob, so the collectible passes the bottom once while hidden, and an
    // unchanged count shows the particle was held back.
    for (int i = 0; i < 28; ++i) c.Update(0.1f);
    EXPECT_EQ(Alive(shared), 2) << "hidden";
    c.visible = true;
    asset.UseGeneric = 0;
    for (int i = 0; i < 28; ++i) c.Update(0.1f);
    EXPECT_EQ(Alive(shared), 2) << "not using the generic particles";
    // The shared pointer is global while its instance lies in the fixture's memory level, so it
    // has to be cleared before TearDown pops that level.
    zFloatingCollectibleSceneExit();
    EXPECT_EQ(sGenericIdleFX, nullptr);
    EXPECT_EQ(Local::InstanceAt(poolIdx), nullptr) << "its table entry is cleared";
    c.asset = nullptr;
}

// A system that re-emits through an instance of itself with an attach trail: reloading its record
// makes a new re-emission instance and lets the old one's motion systems go, and the system's end
// lets the last one's go and leaves the scene's emission volume table, so a memory level around its
// whole life leaves the arenas and the table as they were.
TEST_F(zFXParticleSystemTest, ReloadAndEndGiveBackTheReemissionInstanceAndTheEmissionVolume) {
    constexpr uint64_t kPsSelfId = 0x0000000200000E82;
    const auto arenasFree = [] {
        return MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle) + MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle);
    };
    World::EntityManager* manager = World::GetEntityManager();
    // Inserted before the first measurement and removed after the last, so whatever the handle
    // itself costs does not show in the difference.
    World::EntityHandleBase* handle = manager->InsertHandle(kPsSelfId);
    handle->typeID = zFXParticleSystem::kTypeIndex;
    const uint32_t freeBefore = arenasFree();
    const int volumesBefore = Local::activities_used;
    const int life = xMemPushBase();
    Zozu::FXParticleSystem* r = Record(sizeof(Zozu::AttachEffect));
    r->base.id = kPsSelfId;
    // The system re-emits through itself, so looking up this id during setup has to lead back to
    // it. That is why its handle is given the entity before Construct runs.
    r->ReemitSystemID = kPsSelfId;
    r->AttachSystems.count = 1;
    r->AttachSystems.data.Set(reinterpret_cast<unsigned char*>(r + 1));
    auto* system = World::xOGEntityNew<zFXParticleSystem>(handle);
    ASSERT_NE(system, nullptr);
    handle->entity = system;
    system->Construct(r);
    system->BatchSetup(false);
    ASSERT_NE(system->mReemitInstance, nullptr);
    EXPECT_NE(system->mReemitInstance->mAttachSystem, nullptr) << "the instance follows its trail";
    // Three reloads, so that anything kept from an old re-emission instance would add up and show
    // in the free memory at the end.
    for (int reload = 0; reload < 3; ++reload) system->HandleEvent(0x389E01C0); // the record replaced
    ASSERT_NE(system->mReemitInstance, nullptr);
    // The system has to end before its level is popped: popping gives memory back but does not run
    // its cleanup, so its entry in the emission volume table would stay in use.
    GiveBackMadeOfHandle(system);
    xMemPopBase(life);
    EXPECT_EQ(arenasFree(), freeBefore);
    EXPECT_EQ(Local::activities_used, volumesBefore);
    manager->RemoveHandle(handle);
}

} // namespace
