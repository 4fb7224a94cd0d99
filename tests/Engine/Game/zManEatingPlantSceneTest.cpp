// Man-eating plants made from their records through the loading road, with loose objects given box
// bodies: a record whose object list runs past its blob is refused; two objects inside the bite zone
// in one step are both swallowed and only the later one is spat; a reset gives the other back; an
// object without a body disables the plant.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zManEatingPlant.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <sstream>
#include <string>

namespace {

constexpr uint64_t kEatenBoxA = 0x9400, kEatenBoxB = 0x9401, kEatenBare = 0x9402;
constexpr uint64_t kEatingPlant = 0x9410, kEatingShortList = 0x9411, kEatingBarePlant = 0x9412;
constexpr uint64_t kEatingSet = 0x9420;

// A simple object at the origin, unturned, with no model (the test gives it its body).
std::string EatenObjectBlob(uint64_t id) {
    std::ostringstream d;
    // The id also goes into the end label, which keeps the labels apart when several of these
    // blobs share one description.
    d << "blob " << id << " SimpleObjectOG\n  u64 " << id << "\n  type SimpleObjectOG\n  u16 0 0x0001\n  u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n"
      << "  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr end" << id << "\n  ptr end" << id
      << "\n  u16 0 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n  u64 0\n  f32 2 0.5 0.2 0 0.05 0\n  u8 0 0 0 0\n  u8 0 0 0 0\n  u32 0 0\n"
      << "  pad 24\n  f32 0.5 5 0.5 4 0\n  pad 12\n  u64 0\n  f32 1\n  u32 0\n  u8 2 0 0 0\n  u32 0 0\n  pad 12\n  label end" << id << "\n";
    return d.str();
}

// A plant at (0, 2, 0), open by its record, listing `count` objects of which `objects` are given.
TestRecord EatingPlant(uint64_t id, uint32_t count, const std::string& objects) {
    std::ostringstream d;
    // The count is written as given and not taken from the list, so a record can claim more ids
    // than it holds.
    d << "u8 1\n  pad 3\n  u32 " << count << "\n  ptr objs" << id << "\n  u32 0 0\n  f32 0 2 0\n  f32 0 0 0\n  pad 4\n  pad 64\n  f32 1 1 1\n"
      << "  u8 0\n  pad 3\n  u64 0 0 0 0\n  u64 " << kEatingSet;
    return {id, "Plant", 1, d.str(), "", {}, "label objs" + std::to_string(id) + "\n  u64 " + objects};
}

class zManEatingPlantSceneTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        // The plant records name kEatingSet as their animation set, so its table is made before
        // any scene is loaded.
        zManEatingPlant::CreateAnimTable(kEatingSet);
    }
    void TearDown() override {
        // Lets go of the tracked bodies while the entities that hold them still exist; the base
        // class takes the scene down afterwards.
        kit_.Release();
        zManEatingPlant::RemoveAnimTable(kEatingSet);
        SceneObjectTest::TearDown();
    }
    bool Load() {
        std::string description = "domain logic\nparcel P\n" + EatenObjectBlob(kEatenBoxA) + EatenObjectBlob(kEatenBoxB) + EatenObjectBlob(kEatenBare);
        const std::string both = std::to_string(kEatenBoxA) + " " + std::to_string(kEatenBoxB);
        // Three plants: one with a correct list, one that claims three ids but holds two, and one
        // whose single object never gets a body.
        description += Describe(EatingPlant(kEatingPlant, 2, both)) + Describe(EatingPlant(kEatingShortList, 3, both)) +
                       Describe(EatingPlant(kEatingBarePlant, 1, std::to_string(kEatenBare)));
        if (!LoadScene(description)) return false;
        GiveBox(kEatenBoxA);
        GiveBox(kEatenBoxB);
        // A failed assertion in GiveBox only leaves GiveBox, so the failure is passed on here and
        // the caller's ASSERT_TRUE stops the case.
        return !HasFailure();
    }
    void GiveBox(uint64_t id) {
        auto* e = Find<xEnt>(id);
        ASSERT_NE(e, nullptr);
        kit_.Track(e->physicsObject);
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox({0.5f, 0.5f, 0.5f}, 0.0f);
        e->physicsObject.Cleanup();
        // The 7 is the collision layer that LayerOf reads back; the cases use it to tell whether
        // an object got its own layer again.
        e->physicsObject.CreateFromCollisionShape(shape, {1.0f, 1.0f, 1.0f}, {}, 7, PhysicsKit::MotionType::Dynamic, 2.0f, 0.5f, 0.4f, 0.0f, 0.05f,
                                                  PhysicsKit::MotionQuality::Invalid, nullptr);
        // Drops the reference held since createBox, now that the body has been made from the
        // shape.
        shape->removeReference();
    }
    /// Prepared as if its model had its head bone, then opened.
    static zManEatingPlant* Open(uint64_t id) {
        auto* plant = Find<zManEatingPlant>(id);
        if (!plant) return nullptr;
        plant->Setup();
        // Has to follow Setup, which decides whether the plant can be used, and precede Reset and
        // the change to Ready.
        plant->unusable = false;
        plant->Reset();
        plant->SetStatus(PLANT_Ready);
        return plant;
    }
    static uint32_t Run(xAnimTransitionCB check, zManEatingPlant* plant) {
        // The callback receives the address of the attach member and finds its plant from there.
        // The other two arguments are null, so only checks that do without them can be run this
        // way.
        return check(nullptr, nullptr, static_cast<xEffectAttachIntf*>(&plant->attach));
    }
    // Works only for objects that went through GiveBox: neither the lookup nor the first rigid
    // body is tested for null.
    static PhysicsKit::MotionType MotionOf(uint64_t id) { return Find<xEnt>(id)->physicsObject.GetRigidBody(0)->motionType(); }
    static uint32_t LayerOf(uint64_t id) { return Find<xEnt>(id)->physicsObject.GetRigidBody(0)->filterInfo(); }

    KitBodies kit_;
};

TEST_F(zManEatingPlantSceneTest, AnObjectListPastTheBlobIsRefusedAndAnObjectWithoutABodyDisablesThePlant) {
    ASSERT_TRUE(Load()) << Captured();
    EXPECT_EQ(Find<zManEatingPlant>(kEatingShortList), nullptr);
    EXPECT_NE(Captured().find("man-eating plant 0x0000000000009411: damaged field SimpleObjects: its ids run past its blob; not made\n"), std::string::npos)
        << Captured();
    auto* bare = Find<zManEatingPlant>(kEatingBarePlant);
    ASSERT_NE(bare, nullptr);
    // Setup is called directly because Open would clear the unusable mark and set the status to
    // Ready, hiding the result.
    bare->Setup();
    EXPECT_EQ(bare->currentStatus, PLANT_Disabled);
}

TEST_F(zManEatingPlantSceneTest, TwoObjectsCaughtInOneStepAreBothSwallowedOnlyTheLaterIsSpatAndAResetGivesTheOtherBack) {
    ASSERT_TRUE(Load()) << Captured();
    zManEatingPlant* plant = Open(kEatingPlant);
    ASSERT_NE(plant, nullptr);
    // Both objects lie at the origin by their records, so a single step finds the two of them in
    // the bite zone.
    plant->TimeStep(0.1f);
    for (uint64_t id : {kEatenBoxA, kEatenBoxB}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Find<xEnt>(id)->IsVisible());
        // A swallowed object is hidden, its body is fixed in place and it moves to layer 31 until
        // it is let out.
        EXPECT_EQ(MotionOf(id), PhysicsKit::MotionType::Fixed);
        EXPECT_EQ(LayerOf(id), 31u);
    }
    EXPECT_TRUE(plant->simpObjListInfo[0].inBelly);
    EXPECT_TRUE(plant->simpObjListInfo[1].inBelly);
    // The number is the list index plus one, with 0 for none. The second object, at index 1,
    // overwrote the first, so 2 remains and only that one can be spat.
    EXPECT_EQ(plant->holdingSpittableObject, 2);
    EXPECT_EQ(plant->currentStatus, PLANT_Snapping);

    // The snap animation ends with nobody held: the plant chews the object and spits it.
    EXPECT_EQ(Run(zManEatingPlant::anSnapEntityCheck, plant), 1u);
    // The answer 0 does not mean that nothing happened: the check itself moves the plant on to
    // Spitting. The calls from here on depend on the state the one before left, so their order
    // matters.
    EXPECT_EQ(Run(zManEatingPlant::anEatCheck, plant), 0u);
    EXPECT_EQ(plant->currentStatus, PLANT_Spitting);
    plant->TimeStep(0.1f);
    EXPECT_EQ(plant->currentStatus, PLANT_Spitted);
    EXPECT_EQ(Run(zManEatingPlant::anDoneChewCheck, plant), 0u) << "the first of two chews";
    EXPECT_EQ(Run(zManEatingPlant::anDoneChewCheck, plant), 1u);
    // Again the work is done inside a check that answers 0: it shows the object, makes its body
    // dynamic, restores its layer and kicks it upwards.
    EXPECT_EQ(Run(zManEatingPlant::anSpitCheck, plant), 0u);
    EXPECT_TRUE(Find<xEnt>(kEatenBoxB)->IsVisible());
    EXPECT_EQ(MotionOf(kEatenBoxB), PhysicsKit::MotionType::Dynamic);
    EXPECT_EQ(LayerOf(kEatenBoxB), 7u) << "its own layer back";
    const PhysicsKit::Vec3 spat = Find<xEnt>(kEatenBoxB)->physicsObject.GetRigidBody(0)->position();
    // The plant stands at height 2, so the object leaves at 2 + 0.5 = 2.5.
    EXPECT_FLOAT_EQ(spat.y, 2.5f) << "from 0.5 above the plant";
    EXPECT_GT(Find<xEnt>(kEatenBoxB)->physicsObject.GetRigidBody(0)->linearVelocity().y, 0.0f) << "kicked up";
    EXPECT_FALSE(Find<xEnt>(kEatenBoxA)->IsVisible()) << "the earlier one stays swallowed";
    EXPECT_EQ(plant->holdingSpittableObject, 0);
    EXPECT_EQ(plant->currentStatus, PLANT_Releasing);
    EXPECT_FLOAT_EQ(plant->CooldownTimeLeft, 4.0f);

    // Spitting cleared the held number but not the first object's inBelly mark, so Reset has to go
    // by the marks to find what is still swallowed.
    plant->Reset();
    EXPECT_TRUE(Find<xEnt>(kEatenBoxA)->IsVisible());
    EXPECT_FALSE(plant->simpObjListInfo[0].inBelly);
    EXPECT_EQ(MotionOf(kEatenBoxA), PhysicsKit::MotionType::Dynamic);
    EXPECT_EQ(LayerOf(kEatenBoxA), 7u);
}

} // namespace
