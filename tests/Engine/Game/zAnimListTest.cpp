/*
 * Checks how lists and packages of animation blobs turn into something a character can play. The
 * fixture registers a few small blobs; list tests write a list record, create a zAnimList from it
 * and inspect the table of stop and loop states it built, while package tests activate a record
 * and look blobs up by character, animation id and variation. Both kinds refer to blobs by id, so
 * the blobs must be registered before a list or package is made. Missing and foreign ids are tried
 * as well.
 */
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimList.h"
#include "Engine/Game/zAnimPackage.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"

#include <string>

namespace {

// Three animations of 2, 3 and 4 seconds (30 frames a second, no tracks) and a blob of another kind.
const char* const kBlobs = R"(
blob 0x10 ComboAnimBlob
  f32 2 30
  u32 60
  pad 48
blob 0x11 ComboAnimBlob
  f32 3 30
  u32 90
  pad 48
blob 0x12 ComboAnimBlob
  f32 4 30
  u32 120
  pad 48
blob 0x13 RawBlob
  bytes 00
)";

// A list record naming the ids, each entry without a sound.
std::string List(uint64_t listId, std::initializer_list<uint64_t> ids) {
    // The count comes from the same list as the entries, so the two can't disagree. All entries
    // point to the one label silent, which is written once at the end.
    std::string text = "blob " + std::to_string(listId) + " AnimList\n  u32 " + std::to_string(ids.size()) + "\n  ptr entries\n  label entries\n";
    for (uint64_t id : ids) text += "  u64 " + std::to_string(id) + "\n  f32 0 0\n  u8 0 0 0 0\n  ptr silent\n  u32 0\n  pad 4\n";
    return text + "  label silent\n  str \"\"\n";
}

class zAnimListTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        xMemInitAllocList();
        // Registered in each test's set-up, because a list looks its ids up at the moment it is
        // created.
        ASSERT_TRUE(Register(kBlobs));
    }

    // Registers the record and then calls Create on its data directly, without activating the
    // handle. Returns null if the text can't be registered, so callers assert the result before
    // using it.
    zAnimList* MakeList(uint64_t listId, std::initializer_list<uint64_t> ids) {
        if (!Register(List(listId, ids))) return nullptr;
        return static_cast<zAnimList*>(Zozu::AnimList::Create(H(listId), static_cast<Zozu::AnimList*>(H(listId)->BlobData())));
    }
};

// Each blob gives two states, stopNN and loopNN, so three blobs make six. The later stops play
// once and go back to stop00, while stop00 has nowhere to return to and loops.
TEST_F(zAnimListTest, ThreeFoundBlobsGiveStopAndLoopStatesAndTheStopsReturnToTheFirst) {
    zAnimList* list = MakeList(0x100, {0x10, 0x11, 0x12});
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->atbl, nullptr);
    EXPECT_EQ(list->anused, 3);
    xAnimTable* table = list->atbl;
    xAnimState* stop00 = xAnimTableGetState(table, "stop00");
    EXPECT_EQ(table->StateList, stop00) << "the first state is where entities start";
    int states = 0;
    for (const xAnimState* s = table->StateList; s; s = s->Next) ++states;
    EXPECT_EQ(states, 6);
    struct Expect {
        const char* name;
        uint32_t flags;
        float duration;
        uint64_t uid;
    };
    // Durations follow the blobs' 2, 3 and 4 seconds. Only stop00 carries the id of its blob; the
    // other states have 0.
    const Expect expected[] = {{"stop00", AnimState_EndLoop, 2, 0x10},       {"loop00", AnimState_EndLoop, 2, 0},
                               {"stop01", AnimState_EndTransition, 3, 0},    {"loop01", AnimState_EndLoop, 3, 0},
                               {"stop02", AnimState_EndTransition, 4, 0},    {"loop02", AnimState_EndLoop, 4, 0}};
    for (const Expect& e : expected) {
        xAnimState* s = xAnimTableGetState(table, e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->Flags, e.flags) << e.name;
        EXPECT_EQ(s->UID, e.uid) << e.name;
        EXPECT_EQ(s->Speed, 1.0f) << e.name;
        EXPECT_EQ(s->BeforeEnterCB, &xAnimDefaultBeforeEnter) << e.name;
        ASSERT_NE(s->Data, nullptr) << e.name;
        EXPECT_EQ(s->Data->Duration, e.duration) << e.name;
        EXPECT_EQ(s->List, nullptr) << e.name;
        // A state has a default transition exactly when its flags say that it ends in one, so the
        // expectation is derived from the flags instead of being a column of its own.
        const bool returns = e.flags == AnimState_EndTransition;
        ASSERT_EQ(s->Default != nullptr, returns) << e.name;
        // The looping states have no default transition, and the checks below would follow a null
        // pointer.
        if (!returns) continue;
        const xAnimTransition* t = s->Default->T;
        EXPECT_EQ(t->Dest, stop00) << e.name;
        EXPECT_EQ(t->Flags, AnimTran_Default);
        EXPECT_EQ(t->ExitConditional, &AlwaysConditional);
        EXPECT_EQ(t->EntryConditional, nullptr);
        EXPECT_EQ(t->BlendRecip, 0.0f);
        EXPECT_EQ(s->Default->Next, nullptr);
    }
    EXPECT_EQ(table->AnimIndex, 0x1u);
    // The exit condition of the returning transitions answers 1 even without a transition or
    // state, so it must not use its arguments.
    EXPECT_EQ(AlwaysConditional(nullptr, nullptr, nullptr), 1u);
}

// Id 0x77 is not registered. The names keep the position in the list, so the blob found second is
// stop01 and not stop00; with no stop00 to go back to, it has no default transition and stops at
// its end.
TEST_F(zAnimListTest, WithoutTheFirstBlobTheOtherStopsHoldTheirLastFrame) {
    zAnimList* list = MakeList(0x101, {0x77, 0x11});
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->atbl, nullptr);
    EXPECT_EQ(list->anused, 1);
    EXPECT_EQ(xAnimTableGetState(list->atbl, "stop00"), nullptr);
    xAnimState* stop01 = xAnimTableGetState(list->atbl, "stop01");
    ASSERT_NE(stop01, nullptr);
    // Only the bits for the kind of ending are compared; other flags are left open.
    EXPECT_EQ(stop01->Flags & AnimState_EndMask, AnimState_EndStop);
    EXPECT_EQ(stop01->Default, nullptr);
}

TEST_F(zAnimListTest, ListsWithoutAFirstIdOrWithForeignBlobsBuildNothingOrSkipThem) {
    // A first id of 0 ends the matter, although the second names a good blob. That differs from a
    // first id that is merely not found, as with 0x77 above, where a table is still built.
    zAnimList* none = MakeList(0x102, {0, 0x10});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->atbl, nullptr);
    EXPECT_EQ(none->anused, 0);
    zAnimList* empty = MakeList(0x103, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->atbl, nullptr);
    // Cleared so that the message looked for below comes from this list and not from an earlier
    // one.
    ClearCaptured();
    // A blob of another kind is reported and skipped: the list keeps its one good animation and
    // has no state for the second place.
    zAnimList* foreign = MakeList(0x104, {0x10, 0x13});
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(foreign->anused, 1);
    EXPECT_EQ(xAnimTableGetState(foreign->atbl, "stop01"), nullptr);
    EXPECT_NE(Captured().find("0x0000000000000013 is not a whole animation blob"), std::string::npos) << Captured();
}

// Items: {animation id, character code, kind, blob ids}.
std::string Package(uint64_t id) {
    // Four items chosen to differ in kind: 1 holds three blobs to vary between, 0 holds one, and 2
    // holds none although ids are written. The first and third share animation and character, so a
    // lookup has to choose between them.
    return "blob " + std::to_string(id) + R"( AnimPackage
  u32 4
  ptr items
  u64 )" + std::to_string(id) + R"(
  ptr variation
  pad 4
  label items
  u32 0xAAAA
  u8 3 1 0 0
  u64 0x10 0x11 0x12
  u32 0xBBBB
  u8 4 0 0 0
  u64 0x11 0 0
  u32 0xAAAA
  u8 3 0 0 0
  u64 0x12 0 0
  u32 0xCCCC
  u8 5 2 0 0
  u64 0x10 0x10 0x10
  label variation
  str "Winter"
)";
}

TEST_F(zAnimListTest, APackageGivesEachCharacterItsBlobsAndVariations) {
    // Activation makes the object through this callback, so it is set before Activate is called.
    Util::g_rttidDataTable[Util::RTTID_IndexOfName("AnimPackage")].createCB = &Util::RTTID_CreateAs<Zozu::AnimPackage>;
    ASSERT_TRUE(Register(Package(0x200)));
    ASSERT_NE(Activate(0x200), nullptr) << Captured();
    zAnimPackage* package = zAnimPackageFindPackage(0x200);
    ASSERT_NE(package, nullptr);
    EXPECT_STREQ(package->variationID, "Winter");
    // The lookups must return these very pointers, so the package hands out the blobs' own data
    // and not copies.
    void* const blob10 = H(0x10)->BlobData();
    void* const blob11 = H(0x11)->BlobData();
    void* const blob12 = H(0x12)->BlobData();
    struct Case {
        ePlayerName player;
        uint32_t anim;
        int variation;
        void* blob;
    };
    // Variation 0 of 0xAAAA gives blob 0x10, so the first matching item wins over the later one
    // with 0x12. Variation -1 gives the middle blob, 0x11. An item with a single blob returns it
    // for any variation tried, 0 or 2, and a character without a matching item gets null.
    const Case cases[] = {
        {PLAYER_OSRIC, 0xAAAA, 0, blob10},     {PLAYER_OSRIC, 0xAAAA, 1, blob11},  {PLAYER_OSRIC, 0xAAAA, -1, blob11},
        {PLAYER_OSRIC, 0xAAAA, 2, blob12},     {PLAYER_JORY, 0xBBBB, 0, blob11},   {PLAYER_JORY, 0xBBBB, 2, blob11},
        {PLAYER_JORY, 0xAAAA, 1, nullptr},     {PLAYER_BOSK, 0xCCCC, 1, nullptr}, // kind 2 holds no blob
    };
    for (const Case& c : cases)
        EXPECT_EQ(package->GetRawData(c.player, c.anim, c.variation), c.blob) << c.player << " " << std::hex << c.anim << " " << c.variation;
    EXPECT_EQ(package->entries[3].rawData, nullptr);
}

TEST_F(zAnimListTest, CharacterCodesAndPackageLookups) {
    // The index is the character code: 2 to 8 name characters, while 0, 1 and 9, just past the
    // end, are unknown.
    const ePlayerName byCode[] = {PLAYER_UNKNOWN, PLAYER_UNKNOWN, PLAYER_TESSIK, PLAYER_OSRIC, PLAYER_JORY,
                                  PLAYER_BOSK,    PLAYER_QUIB,    PLAYER_HOUSE,  PLAYER_BIPLANE, PLAYER_UNKNOWN};
    for (uint8_t code = 0; code < 10; ++code) EXPECT_EQ(zAnimPackageCharacter(code), byCode[code]) << int(code);
    // Three ways to find nothing: the id 0, an id that isn't registered, and one that belongs to
    // another type. The last shows that the type is checked before the object is returned as a
    // package.
    EXPECT_EQ(zAnimPackageFindPackage(0), nullptr);
    EXPECT_EQ(zAnimPackageFindPackage(0x999), nullptr);
    EXPECT_EQ(zAnimPackageFindPackage(0x10), nullptr) << "an animation blob is no package";
}

} // namespace
