// Particle motion inside the particle systems: an instance makes its motion systems from its
// system's record, refreshes them at its transform each frame, and a block's particles feel the
// systems of their own instance only; emission references that name nothing are dropped.
#include "Engine/Game/zFXParticleMotion.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleAttach.h"
#include "Engine/Game/zFXParticleAttractor.h"
#include "Engine/Game/zFXParticleCollision.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Game/zFXParticleTurbulence.h"
#include "Engine/Game/zFXParticleVortex.h"
#include "Engine/Game/zFXParticles.h"
#include "Engine/Schema/ParticleMotionRecords.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

// Named, not anonymous: the unity build would merge anonymous namespaces and their using-declarations.
namespace fx_particle_motion_test {

using namespace FX::Particles;

// What a record's lists hold in these tests.
struct MotionHookLists {
    // List lengths for Record. All start at zero, so a test names just the kinds of motion system
    // it needs.
    uint32_t attractors = 0, vortices = 0, collisions = 0, attaches = 0, turbulences = 0;
};

// Builds a particle system in the order the tests follow: Record lays out the data, the test fills
// it in, System constructs from it, and Instance adds placed instances. The fixture keeps pointers
// to the system and its instances and tears them down itself, instances first, because they were
// constructed on that system.
class zFXParticleMotionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // Opens a memory level for the test. Records and instances come from xMemAlloc and are not
        // freed one by one; popping this level in TearDown releases them together.
        level_ = xMemPushBase();
        // The system is made of a handle, as a level's is.
        if (!World::GetEntityManager()) {
            World::entityMgrModule->Startup(0);
            // Remembers that the manager was started here, so that TearDown shuts down just what
            // this fixture started and leaves an existing manager running.
            ownManager_ = true;
        }
        SceneEnter();
    }
    void TearDown() override {
        // The instances were made with placement new, so their destructors must be called by hand.
        // This has to happen while the system, the scene and the memory level still exist.
        for (SystemInstance* i : instances_) {
            i->UnregisterSelf();
            i->~SystemInstance();
        }
        if (system_) {
            // The handle is read out first, because the system object is given back before its
            // handle is removed.
            World::EntityHandleBase* handle = system_->handle;
            GiveBackMadeOfHandle(system_);
            World::GetEntityManager()->RemoveHandle(handle);
        }
        if (ownManager_) World::entityMgrModule->Shutdown(0);
        ownManager_ = false;
        SceneExit();
        // Comes after everything that lives in the level has been destroyed; popping earlier would
        // leave the destructors above running on released memory.
        xMemPopBase(level_);
        EngineTest::TearDown();
    }

    // A record of a system that emits nothing, its motion lists behind it, zero-filled.
    Zozu::FXParticleSystem* Record(const MotionHookLists& lists) {
        // One block holds the record and its lists back to back. This sum has to cover the same
        // lists as the place calls below; a list placed but not counted here would run past the
        // end of the block.
        const uint32_t bytes = sizeof(Zozu::FXParticleSystem) + lists.attractors * sizeof(Zozu::AttractorEffect) +
                               lists.vortices * sizeof(Zozu::VortexEffect) + lists.collisions * sizeof(Zozu::CollisionEffect) +
                               lists.attaches * sizeof(Zozu::AttachEffect) + lists.turbulences * sizeof(Zozu::TurbulenceEffect);
        auto* block = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Particle));
        auto* r = reinterpret_cast<Zozu::FXParticleSystem*>(block);
        r->base.baseType = zFXParticleSystem::kTypeIndex;
        r->textureDataType = Zozu::FXParticleSystem::NoAnimation;
        r->cullPriority = -2147483647;
        unsigned char* at = block + sizeof(Zozu::FXParticleSystem);
        // Points a list at the current position and moves that position past it. The position is
        // captured by reference, so the order of the calls decides the layout.
        const auto place = [&at](Zozu::ArrayMember& list, uint32_t count, uint32_t size) {
            list.count = count;
            list.data.Set(at);
            at += count * size;
        };
        place(r->Attractors, lists.attractors, sizeof(Zozu::AttractorEffect));
        place(r->VortexSystems, lists.vortices, sizeof(Zozu::VortexEffect));
        place(r->CollisionSystems, lists.collisions, sizeof(Zozu::CollisionEffect));
        place(r->AttachSystems, lists.attaches, sizeof(Zozu::AttachEffect));
        place(r->TurbulenceSystems, lists.turbulences, sizeof(Zozu::TurbulenceEffect));
        // Empty lists still get a count and a pointer; with a count of 0 there is no element
        // behind it to read.
        place(r->AccelerationSystems, 0, 0);
        place(r->WindSystems, 0, 0);
        return r;
    }
    template <typename T>
    static T* List(const Zozu::ArrayMember& list) {
        // The element type is not checked: T must be the type that Record placed in this list.
        return reinterpret_cast<T*>(list.data.Get());
    }
    zFXParticleSystem& System(const Zozu::FXParticleSystem* record) {
        // The fixture holds one system pointer, so a test may call this once; a second call would
        // drop the first system from the teardown.
        system_ = MadeOfHandle<zFXParticleSystem>(0x0000000200000F00, "FXParticleSystem");
        system_->Construct(record);
        return *system_;
    }
    SystemInstance& Instance(zFXParticleSystem& system, const xVec3& at) {
        void* memory = xMemAlloc(Memory::GlobalHeapMain, sizeof(SystemInstance), 0, eMemMgrTag_Particle);
        auto* instance = new (memory) SystemInstance(&system);
        // Registration comes before the transform is set, so the position given here reaches the
        // motion systems with the next UpdateInstanceSystems call.
        instance->RegisterSelf();
        instance->mBaseTransform.transform.right = g_X3;
        instance->mBaseTransform.transform.up = g_Y3;
        instance->mBaseTransform.transform.at = g_Z3;
        instance->mBaseTransform.transform.pos = at;
        instances_.push_back(instance);
        return *instance;
    }
    static Local::particle_instance Particle(uint32_t poolIdx, const xVec3& loc) {
        Local::particle_instance p{};
        p.loc = loc;
        // The pool index is the particle's only link to its instance; block motion uses it to find
        // whose systems apply.
        p.poolIdx = poolIdx;
        return p;
    }

    int level_ = -1;
    bool ownManager_ = false;
    zFXParticleSystem* system_ = nullptr;
    std::vector<SystemInstance*> instances_;
};

TEST_F(zFXParticleMotionTest, AnInstanceRefreshesItsAttractorsAtItsPositionAndOnlyItsParticlesFeelThem) {
    MotionHookLists lists;
    lists.attractors = 2;
    Zozu::FXParticleSystem* r = Record(lists);
    auto* attractors = List<Zozu::AttractorEffect>(r->Attractors);
    attractors[0].Offset.y = 1.0f;
    attractors[0].Strength = 6.0f;
    attractors[1].Offset.y = -1.0f;
    attractors[1].Strength = 3.0f;
    zFXParticleSystem& system = System(r);
    SystemInstance& pulling = Instance(system, xVec3{10.0f, 0.0f, 0.0f});
    ASSERT_EQ(pulling.mNumAttractors, 2u);
    // Over half a second the strengths 6 and 3 become 3 and 1.5 for the frame, and the offsets are
    // added to the instance's position: (10, 1, 0) and (10, -1, 0).
    Motion::UpdateInstanceSystems(pulling, 0.5f);
    EXPECT_FLOAT_EQ(pulling.mAttractorSystems[0].mLocation.x, 10.0f);
    EXPECT_FLOAT_EQ(pulling.mAttractorSystems[0].mLocation.y, 1.0f);
    // A particle midway between the two: pulled up by 3, down by 1.5, both capped within one unit.
    Local::particle_instance ps[2] = {Particle(pulling.GetPoolIdx(), xVec3{10.0f, 0.0f, 0.0f}), Particle(pulling.GetPoolIdx() + 1, xVec3{10.0f, 0.0f, 0.0f})};
    Motion::ApplyBlockMotion(system, ps, 2, 0.5f);
    // Both attractors add to the same velocity: 3 - 1.5 = 1.5.
    EXPECT_NEAR(ps[0].dir.y, 1.5f, 1e-5f);
    EXPECT_EQ(ps[1].dir.y, 0.0f); // its instance does not exist
}

TEST_F(zFXParticleMotionTest, ACollisionEmissionNamingNoParticleSystemIsDroppedAndTheTwelfthSystemIsIgnored) {
    MotionHookLists lists;
    lists.collisions = 12;
    Zozu::FXParticleSystem* r = Record(lists);
    auto* collisions = List<Zozu::CollisionEffect>(r->CollisionSystems);
    for (uint32_t k = 0; k < 12; ++k) {
        collisions[k].Percent = 1.0f;
        collisions[k].ShapeType = static_cast<uint32_t>(Zozu::CollisionShapeType::Plane);
        collisions[k].ShapeData.y = 1.0f;
        collisions[k].AgeExact = 1.0f;
    }
    collisions[0].EmitSystemID = 0xABCDEF01ull;
    // Percent and count are set to values that would emit, so the unknown system id is the only
    // reason for the emission to be dropped.
    collisions[0].EmitPercent = 1.0f;
    collisions[0].EmitCount = 3;
    zFXParticleSystem& system = System(r);
    SystemInstance& instance = Instance(system, xVec3{0.0f, 5.0f, 0.0f});
    // The twelfth system still counts as one of the instance's systems; it merely has no flag bits
    // to work with.
    ASSERT_EQ(instance.mNumCollision, 12u);
    EXPECT_EQ(instance.mCollisionSystems[0].mEffect.mEmitInstance, nullptr);
    EXPECT_NE(Captured().find("0x00000000ABCDEF01"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("collision system 11"), std::string::npos) << Captured();
    Motion::UpdateInstanceSystems(instance, 0.1f);
    // Below the ground at y = 5: every system with bits collides once, the twelfth never.
    Local::particle_instance p = Particle(instance.GetPoolIdx(), xVec3{0.0f, 4.0f, 0.0f});
    Motion::ApplyBlockMotion(system, &p, 1, 0.1f);
    EXPECT_EQ(p.age, 1.0f);
    // Eleven systems with two bits each fill bits 10 to 31, which is 0xFFFFFC00; the ten weight
    // bits below stay clear.
    EXPECT_EQ(p.flags, 0xFFFFFC00u);
}

TEST_F(zFXParticleMotionTest, AnAttachTrailWhoseEntityIsUnknownFollowsItsOwnInstance) {
    MotionHookLists lists;
    lists.attaches = 1;
    Zozu::FXParticleSystem* r = Record(lists);
    auto* attach = List<Zozu::AttachEffect>(r->AttachSystems);
    attach->Entity = 0x5151ull;
    attach->Delay = 0.5f;
    attach->MaxDistance = 1.0f;
    // Equal ends give every particle the same weight, here 1, the fully delayed one.
    attach->CurveMin = attach->CurveMax = 1.0f;
    zFXParticleSystem& system = System(r);
    SystemInstance& instance = Instance(system, xVec3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(instance.mAttachSystem, nullptr);
    // The id 0x5151 finds no entity and the pointer stays null, which makes the trail take the
    // instance's own position, moved by the loop below.
    EXPECT_EQ(instance.mAttachSystem->mEntity, nullptr);
    for (int step = 0; step <= 40; ++step) {
        instance.mBaseTransform.transform.pos.x = static_cast<float>(step);
        Motion::UpdateInstanceSystems(instance, 1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(instance.mAttachSystem->mCurrentDiff.x, 40.0f);
    // Half a second is 30 updates at 60 per second, so after step 40 the trail shows the position
    // of step 40 - 30 = 10.
    EXPECT_FLOAT_EQ(instance.mAttachSystem->mTrailDiff.x, 10.0f);
    // "Reset" restarts the trail: particles are drawn where they are stored until it runs again.
    Motion::RestartTrail(instance);
    // The flags are zero, which is weight 0, a particle that follows rigidly. Staying at x = 1
    // shows that the current displacement of 40 has been dropped along with the delayed one.
    Local::particle_instance p = Particle(instance.GetPoolIdx(), xVec3{1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(Motion::AttachedLocation(instance, p).x, 1.0f);
}

TEST_F(zFXParticleMotionTest, ASystemsTurbulenceSharesTheFieldAndStepsEachInstancesOffsetWithinIt) {
    MotionHookLists lists;
    lists.turbulences = 1;
    Zozu::FXParticleSystem* r = Record(lists);
    auto* turbulence = List<Zozu::TurbulenceEffect>(r->TurbulenceSystems);
    turbulence->StrengthMax = 1.0f;
    turbulence->UpdateRate = 200.0f;
    turbulence->NumPoints = 3;
    turbulence->Range = 4.0f;
    zFXParticleSystem& system = System(r);
    // The turbulence belongs to the system and not to an instance, so it is made and destroyed by
    // calls of its own.
    Motion::CreateTurbulence(system);
    ASSERT_NE(system.mTurbulence, nullptr);
    EXPECT_EQ(system.mTurbulence->mUpdateRate, 200u);
    // Three points are below the limit of five and are kept as given.
    EXPECT_EQ(system.mTurbulence->mDim, 3u);
    EXPECT_EQ(MotionSystems::Turbulence::sNumTurbulence, 1);
    Local::generator_data g{};
    // Starts at the last valid offset, 249, so that any step forward has to wrap to stay within 0
    // to 249.
    g.mTurbulenceIndex = 249;
    for (int frame = 0; frame < 100; ++frame) {
        Motion::StepTurbulenceIndex(system, g);
        ASSERT_GE(g.mTurbulenceIndex, 0);
        ASSERT_LT(g.mTurbulenceIndex, 250);
    }
    Motion::DestroyTurbulence(system);
    EXPECT_EQ(system.mTurbulence, nullptr);
    // This system was the only user of the shared field, so destroying its turbulence frees the
    // field as well.
    EXPECT_EQ(MotionSystems::Turbulence::sTurbulenceField, nullptr);
}

} // namespace fx_particle_motion_test
