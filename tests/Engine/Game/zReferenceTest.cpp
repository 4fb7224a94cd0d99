#include "Engine/Game/zReference.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEventSpy.h"
#include "Engine/Game/zVarEntry.h"
#include "Engine/Game/zScene.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class zReferenceTest : public SceneObjectTest {
protected:
    /// A reference record (its initial id and links are never read).
    static std::string Reference(uint64_t id) {
        return "blob " + std::to_string(id) + " Reference\n  u64 " + std::to_string(id) +
               "\n  type Reference\n  u16 0 1\n  u64 0x77\n  u32 0\n  ptr end\n  label end\n";
    }
    /// An enabled event spy; all its flags set, which the game does not act on.
    static std::string Spy(uint64_t id) {
        return "blob " + std::to_string(id) + " EventSpy\n  u64 " + std::to_string(id) +
               "\n  type EventSpy\n  u16 0 1\n  u8 1 1 1 1 1 1\n  pad 2\n  u32 0\n  ptr end\n  u32 0\n  ptr end\n  u32 0\n  ptr end\n"
               "  label end\n";
    }
    bool Scene(const std::string& objects) { return LoadScene("domain Refs\nparcel P lang 0\n" + objects); }

    /// Sends an event carrying an id (EventActionOneWidget) to the reference.
    void Send(uint64_t reference, unsigned int event, uint64_t target) {
        BE<uint64_t> param = target;
        zEntEvent(nullptr, 0, Find(reference), event, reinterpret_cast<Zozu::EventAny*>(&param), FE_NO);
    }
    static xBase* Current(uint64_t reference) { return Find<zReference>(reference)->current; }
};

TEST_F(zReferenceTest, AReferenceStartsEmptyAndHoldsWhatItIsSetTo) {
    ASSERT_TRUE(Scene(Reference(1) + Reference(2) + Spy(3)));
    ASSERT_NE(Find(1), nullptr);
    EXPECT_EQ(Find(1)->baseType, kReferenceTypeIndex);
    EXPECT_EQ(Find(1)->linkArray, nullptr);
    EXPECT_EQ(Current(1), nullptr);
    Send(1, kEventSetReference, 3);
    EXPECT_EQ(Current(1), Find(3));
    Send(2, kEventCopyReference, 1);
    EXPECT_EQ(Current(2), Find(3));
    // Without a parameter record, or with id 0, there is no target: the reference is cleared.
    zEntEvent(Find(1), kEventSetReference, nullptr);
    EXPECT_EQ(Current(1), nullptr);
    Send(2, kEventSetReference, 0);
    EXPECT_EQ(Current(2), nullptr);
}

TEST_F(zReferenceTest, ConditionVariable12TellsWhetherTheReferenceIsEmpty) {
    ASSERT_TRUE(Scene(Reference(1) + Spy(3)));
    const zVarEntry* isNull = zVarEntryFind(12);
    ASSERT_NE(isNull, nullptr);
    EXPECT_EQ(isNull->varCB(zVarEntryObjectFor(*isNull, 1)), 1u);
    Send(1, kEventSetReference, 3);
    EXPECT_EQ(isNull->varCB(zVarEntryObjectFor(*isNull, 1)), 0u);
    EXPECT_EQ(isNull->varCB(zVarEntryObjectFor(*isNull, 3)), 0u) << "a spy is not a reference";
}

TEST_F(zReferenceTest, EventsGoOnToTheHeldObject) {
    ASSERT_TRUE(Scene(Reference(1) + Spy(3)));
    auto* spy = Find<zEventSpy>(3);
    // Nothing held: every event but the two set events is ignored.
    zEntEvent(Find(1), kEventDisable, nullptr);
    EXPECT_TRUE(spy->IsEnabled());
    Find(1)->baseFlags |= kBaseEnabled;
    Send(1, kEventSetReference, 3);
    // The callback passes "Disable" on: the target is disabled, the reference is not.
    zEntEventInternal(Find(1), kEventDisable, nullptr, FE_NO);
    EXPECT_FALSE(spy->IsEnabled());
    EXPECT_TRUE(Find(1)->IsEnabled());
    // A target must be enabled for its callback: a disabled spy does not reset.
    spy->timesTrapped = 4;
    zEntEventInternal(Find(1), kEventReset, nullptr, FE_NO);
    EXPECT_EQ(spy->timesTrapped, 4);
    zEntEventInternal(Find(1), kEventEnable, nullptr, FE_NO);
    EXPECT_TRUE(spy->IsEnabled());
    zEntEventInternal(Find(1), kEventReset, nullptr, FE_NO);
    EXPECT_EQ(spy->timesTrapped, 0);
}

TEST_F(zReferenceTest, ATargetThatIsOnlyAssetDataIsNeverHeldAsAnObject) {
    ASSERT_TRUE(Scene(Reference(1) + Reference(2) + Spy(3) + "blob 9 RawAsset\n  u32 7\n"));
    ASSERT_NE(Handles().FindHandle(9), nullptr);
    Send(1, kEventSetReference, 3);
    ClearCaptured();
    Send(1, kEventSetReference, 9);
    EXPECT_EQ(Current(1), nullptr);
    EXPECT_EQ(Captured(), "reference 0x0000000000000001: 0x0000000000000009 is asset data, not an object; it holds nothing\n");
    // An id nothing is loaded under is no target either, and not worth a report.
    ClearCaptured();
    Send(1, kEventSetReference, 0x55);
    EXPECT_EQ(Current(1), nullptr);
    EXPECT_EQ(Captured(), "");
    // Copying from an object that is not a reference copies nothing.
    Send(2, kEventSetReference, 3);
    Send(2, kEventCopyReference, 3);
    EXPECT_EQ(Current(2), nullptr);
    EXPECT_EQ(Captured(), "reference 0x0000000000000002: 0x0000000000000003 is no reference to copy\n");
}

TEST_F(zReferenceTest, ReferencesHoldingEachOtherStopForwardingAtTheChainBound) {
    ASSERT_TRUE(Scene(Reference(1) + Reference(2) + Spy(3)));
    Send(1, kEventSetReference, 2);
    Send(2, kEventSetReference, 1);
    ClearCaptured();
    zEntEvent(Find(1), kEventReset, nullptr);
    EXPECT_NE(Captured().find("references forward 64 deep"), std::string::npos) << Captured();
    EXPECT_TRUE(Find(1)->IsEnabled());
}

TEST_F(zReferenceTest, TheSpyKeepsItsEnabledStateAndResetsItsCounter) {
    ASSERT_TRUE(Scene(Spy(3)));
    auto* spy = Find<zEventSpy>(3);
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->asset, Handles().FindHandle(3)->BlobData());
    EXPECT_EQ(spy->eventFunc, &EventSpyEventWrapper);
    EXPECT_FALSE(spy->FlagLog); // the record's flags are not copied
    spy->timesTrapped = 3;
    spy->Setup();
    EXPECT_EQ(spy->timesTrapped, 0);
    spy->timesTrapped = 3;
    zEntEvent(spy, kEventReset, nullptr);
    EXPECT_EQ(spy->timesTrapped, 0);
    zEntEvent(spy, kEventDisable, nullptr);
    EXPECT_FALSE(spy->IsEnabled());
    spy->timesTrapped = 3;
    zEntEvent(spy, kEventReset, nullptr); // disabled: the callback does not run
    EXPECT_EQ(spy->timesTrapped, 3);
    zEntEvent(spy, kEventDebugReset, nullptr);
    EXPECT_EQ(spy->timesTrapped, 0);
    spy->HandleEvent(nullptr, kEventEnable, nullptr);
    EXPECT_TRUE(spy->IsEnabled());
}

// Records that other objects read, or that nothing reads, stay pure data: their entities are stubs,
// never game objects. (Raw assets, whose entities the loader tests keep uncreated, are seen on the
// demo disc.)
TEST_F(zReferenceTest, DataOnlyRecordsMakeStubEntities) {
    // The records whose kind has a base header claim their own type in it; the others are bare data.
    struct Data {
        const char* type;
        bool header;
    };
    const Data kinds[] = {{"UIDReference", false},       {"UIDModelReference", true}, {"Pointer", false},      {"ActionSet", false},
                          {"BehaviorTree", false},       {"BehaviorSet", false},      {"CharacterAssets", false}, {"PlayerAnimSeq", false},
                          {"CustomRobot", true},         {"Destructible", true},      {"DogPack", true},       {"NPC_Combat", false},
                          {"SurfaceGamePlay", true},     {"CamTweakCurve", true},     {"RuntimeEntityAsset", false}, {"LaserAsset", false}};
    std::string description;
    uint64_t id = 0x100;
    for (const Data& kind : kinds) {
        const std::string ids = std::to_string(id++);
        description += "blob " + ids + " " + kind.type + "\n" + (kind.header ? "  u64 " + ids + "\n  type " + kind.type + "\n  pad 1012\n" : "  pad 1024\n");
    }
    ASSERT_TRUE(Scene(description));
    id = 0x100;
    for (const Data& kind : kinds) {
        const char* type = kind.type;
        const World::EntityHandleBase* h = Handles().FindHandle(id++);
        ASSERT_NE(h, nullptr) << type;
        ASSERT_NE(h->entity, nullptr) << type;
        EXPECT_EQ(h->entity->typeID, 2u) << type;
        EXPECT_EQ(zSceneFindObject(h->blobUID), nullptr) << type;
    }
}

} // namespace
