// The springboard: its shared animation table of four states and seven transitions, what the table's
// tests and callbacks read and write, and a board made from its record through the loading road
// (its model, its launch angles, its placement and the events that show, hide and switch it).
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zSpringboard.h"
#include "Engine/Schema/LevelObjects.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// kSet is the id of an animation set and not of a record; the character's data holds it, and the
// animation tables are looked up by it.
constexpr uint64_t kSpringBoard = 0x9300, kChargeBoard = 0x9301, kLostBoard = 0x9302, kCharacter = 0x9310, kSet = 0x77;

// A board at (1, 2, 3) turned 0.5 in yaw, of type `type`, launching at `angle` degrees of pitch and 45 of yaw.
TestRecord SpringboardRecord(uint64_t id, uint64_t character, int type, const char* angle = "90") {
    // The text lists the record's fields in order with their padding, so a value put in or taken
    // out shifts all that follow it.
    return {id,
            "Springboard",
            1,
            "f32 1 2 3\n  f32 0.5 0 0\n  u64 " + std::to_string(character) + "\n  f32 0\n  u8 0 " + std::to_string(type) + "\n  pad 2\n  f32 " +
                angle + " 45\n  u8 0 0\n  pad 2",
            "pad 4",
            {},
            ""};
}

class zSpringboardTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
    }
    void TearDown() override {
        // Tables are kept per set beyond a single case. One left behind would give the next case's
        // boards an animation player where the record test expects none.
        zSpringboard::RemoveAnimTable(kSet);
        SceneObjectTest::TearDown();
    }
    // Writes three boards: one of type 0 at 90 degrees, one of type 1 at 120, and one that names
    // character 0x9999, which is not among the records.
    bool Load() {
        // The character: no model prototype, and the animation set kSet at 64.
        return LoadRecords({{kCharacter, "CharacterAssets", 1, "", "", {}, ""},
                            SpringboardRecord(kSpringBoard, kCharacter, 0),
                            SpringboardRecord(kChargeBoard, kCharacter, 1, "120"),
                            SpringboardRecord(kLostBoard, 0x9999, 0)});
    }
    bool LoadRecords(const std::vector<TestRecord>& records) {
        std::string description = "domain logic\nparcel P\n";
        for (const TestRecord& r : records) {
            // The character is written as raw bytes: 8 for the empty model prototype and 56 of
            // padding put the set's id at offset 64, and the last 152 bring the blob to 224 bytes.
            // Other records go through Describe.
            if (r.type == "CharacterAssets") description += "blob " + std::to_string(r.id) + " CharacterAssets\n  u64 0\n  pad 56\n  u64 " +
                                                            std::to_string(kSet) + "\n  pad 152\n";
            else description += Describe(r);
        }
        return LoadScene(description);
    }
};

// One expected transition. The blend is a time, with 0 for no blend, and the flag 0x10 marks a
// default transition, which is kept in a list of its own.
struct TransitionRow {
    const char* from;
    const char* to;
    xAnimTransitionCB test;
    xAnimTransitionCB callback;
    uint32_t flags;
    uint16_t priority;
    float blend;
};

TEST_F(zSpringboardTest, OneTableOfFourStatesAndSevenTransitionsServesEveryBoardOfASet) {
    xAnimTable* table = zSpringboard::CreateAnimTable(kSet);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->Name, "Springboard");
    EXPECT_EQ(table->UserFlags, 0u);
    EXPECT_EQ(*static_cast<const uint64_t*>(table->UserContext), kSet);
    // A second request for the same set must give back the same table, since the boards of a set
    // share it.
    EXPECT_EQ(zSpringboard::CreateAnimTable(kSet), table);

    struct StateRow {
        const char* name;
        uint32_t flags;
    };
    // The two states flagged 0x20, compress and launch, are the ones that a default transition
    // leads out of in the rows further down.
    const StateRow states[] = {{"SpringboardIdle01", 0x10}, {"SpringboardCompress01", 0x20}, {"SpringboardCompressed01", 0x10}, {"SpringboardLaunch01", 0x20}};
    int stateCount = 0;
    for (const xAnimState* s = table->StateList; s; s = s->Next) ++stateCount;
    EXPECT_EQ(stateCount, 4);
    // The first state in the list is the one a new animation player starts in, so the order in
    // which the states are added matters.
    EXPECT_STREQ(table->StateList->Name, "SpringboardIdle01") << "the board starts idle";
    for (const StateRow& row : states) {
        const xAnimState* s = xAnimTableGetState(table, row.name);
        ASSERT_NE(s, nullptr) << row.name;
        // Only the low byte is compared; the higher bits are left out of the check.
        EXPECT_EQ(s->Flags & 0xFFu, row.flags) << row.name;
        EXPECT_EQ(s->UserFlags, 0u) << row.name;
        EXPECT_EQ(s->Speed, 1.0f) << row.name;
    }

    using B = zSpringboard;
    // Eight rows describe seven transitions, because the one to idle on failure is a single object
    // listed under both the compress and the compressed state. It therefore appears twice here and
    // once in the table's own list.
    const TransitionRow rows[] = {
        {"SpringboardLaunch01", "SpringboardCompress01", B::anCompressCheck, nullptr, 0, 0, 0.15f},
        {"SpringboardIdle01", "SpringboardCompress01", B::anCompressCheck, nullptr, 0, 0, 0.0f},
        {"SpringboardIdle01", "SpringboardLaunch01", B::anLaunchCheck, nullptr, 0, 0, 0.0f},
        {"SpringboardCompressed01", "SpringboardLaunch01", B::anLaunchCheck, nullptr, 0, 0, 0.15f},
        {"SpringboardCompress01", "SpringboardIdle01", B::anFailCheck, B::anIdleCB, 0, 0, 0.15f},
        {"SpringboardCompressed01", "SpringboardIdle01", B::anFailCheck, B::anIdleCB, 0, 0, 0.15f},
        {"SpringboardCompress01", "SpringboardCompressed01", B::anChargeboardCheck, B::anCompressedCB, 0x10, 1, 0.0f},
        {"SpringboardLaunch01", "SpringboardIdle01", nullptr, B::anIdleCB, 0x10, 0, 0.0f},
    };
    int transitionCount = 0;
    for (const xAnimTransition* t = table->TransitionList; t; t = t->Next) ++transitionCount;
    EXPECT_EQ(transitionCount, 7) << "the fail transition serves both compress states";
    for (const TransitionRow& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        const xAnimState* from = xAnimTableGetState(table, row.from);
        ASSERT_NE(from, nullptr);
        const xAnimTransition* found = nullptr;
        // A state keeps its default transitions apart from its conditional ones, so the flag
        // decides which list is searched.
        for (const xAnimTransitionList* l = (row.flags & 0x10) ? from->Default : from->List; l; l = l->Next)
            if (l->T->Dest && std::strcmp(l->T->Dest->Name, row.to) == 0) found = l->T;
        ASSERT_NE(found, nullptr);
        // The condition may sit in the entry or the exit slot; either will do. For the launch
        // state's way back to idle it is null, so that one has no test to pass.
        EXPECT_TRUE(found->EntryConditional == row.test || found->ExitConditional == row.test);
        EXPECT_EQ(found->Callback, row.callback);
        EXPECT_EQ(found->Flags & 0x10u, row.flags);
        EXPECT_EQ(found->Priority, row.priority);
        // The table stores the reciprocal of the blend time: 0.15 becomes about 6.667. A time of 0
        // is stored as 0, which avoids the division.
        EXPECT_NEAR(found->BlendRecip, row.blend > 0.0f ? 1.0f / row.blend : 0.0f, 1e-4f);
    }

    // The set's table goes with the set; a set without one changes nothing; a new one is built afresh.
    zSpringboard::RemoveAnimTable(kSet);
    // Removal clears the context that held the set's id, so the old table no longer points to any
    // set.
    EXPECT_EQ(table->UserContext, nullptr);
    zSpringboard::RemoveAnimTable(kSet);
    xAnimTable* again = zSpringboard::CreateAnimTable(kSet);
    EXPECT_NE(again, table);
    EXPECT_NE(xAnimTableGetState(again, "SpringboardLaunch01"), nullptr);
    // Sets of the springboard type reach the board's tables through the animation-set owner.
    EXPECT_NE(AnimationSetOwnerOf(OBJ_TYPE_SPRINGBOARD), nullptr);
}

TEST_F(zSpringboardTest, TheTestsReadTheBoardsStateAndTheCallbacksWriteIt) {
    ASSERT_TRUE(Load());
    auto* board = Find<zSpringboard>(kSpringBoard);
    auto* charge = Find<zSpringboard>(kChargeBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(charge, nullptr);
    // The callbacks get the board as an untyped pointer and expect the address of its
    // xEffectAttachIntf part. That part may lie at another address than the board itself, so the
    // cast has to come before the pointer loses its type.
    void* b = static_cast<xEffectAttachIntf*>(board);
    void* c = static_cast<xEffectAttachIntf*>(charge);
    EXPECT_EQ(board->state, zSpringboard::Idle) << "a placed board idles until something writes its state";
    struct Case {
        zSpringboard::State state;
        bool compress, launch, fail;
    };
    // Each check answers to exactly one state, so no state can open two of these transitions at
    // once. Idle and Compressed open none of the three: the board stays there until its state is
    // written.
    const Case cases[] = {{zSpringboard::Idle, false, false, false},
                          {zSpringboard::Compressing, true, false, false},
                          {zSpringboard::Compressed, false, false, false},
                          {zSpringboard::Launching, false, true, false},
                          {zSpringboard::Failed, false, false, true}};
    for (const Case& k : cases) {
        board->state = k.state;
        EXPECT_EQ(zSpringboard::anCompressCheck(nullptr, nullptr, b) != 0, k.compress) << k.state;
        EXPECT_EQ(zSpringboard::anLaunchCheck(nullptr, nullptr, b) != 0, k.launch) << k.state;
        EXPECT_EQ(zSpringboard::anFailCheck(nullptr, nullptr, b) != 0, k.fail) << k.state;
    }
    // This check reads the board's type and not its state, which is still Failed from the loop's
    // last pass.
    EXPECT_FALSE(zSpringboard::anChargeboardCheck(nullptr, nullptr, b));
    EXPECT_TRUE(zSpringboard::anChargeboardCheck(nullptr, nullptr, c)) << "type 1 holds the compressed pose";
    // The callback writes Compressed over whatever was there, here Failed. This is how the
    // animation reports back to the board once a transition is taken.
    zSpringboard::anCompressedCB(nullptr, nullptr, b);
    EXPECT_EQ(board->state, zSpringboard::Compressed);
    zSpringboard::anIdleCB(nullptr, nullptr, b);
    EXPECT_EQ(board->state, zSpringboard::Idle);
}

TEST_F(zSpringboardTest, ABoardFromItsRecordHasItsCharactersModelItsAnglesAndItsPlace) {
    ASSERT_TRUE(Load());
    auto* board = Find<zSpringboard>(kSpringBoard);
    auto* charge = Find<zSpringboard>(kChargeBoard);
    auto* lost = Find<zSpringboard>(kLostBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->ogModel, nullptr) << Captured();
    EXPECT_EQ(board->baseType, 0xEAu);
    EXPECT_EQ(board->collType, 2);
    EXPECT_EQ(board->chkby, 0x18);
    EXPECT_EQ(static_cast<xEnt*>(board)->asset, &board->entAsset) << "the entity runs on its own record";
    EXPECT_EQ(board->entAsset.base.baseFlags.Get(), 9);
    EXPECT_EQ(board->entAsset.flags, 1);
    // The pitch is the record's angle less 90, in radians: 90 gives 0, and the charge board's 120
    // gives 30 degrees, about 0.524. The yaw is converted as it stands, 45 degrees to about 0.785.
    EXPECT_EQ(board->anglePitch, 0.0f) << "an angle of 90 is level";
    EXPECT_NEAR(board->angleYaw, 45.0f * 0.01745329f, 1e-6f);
    EXPECT_NEAR(charge->anglePitch, 30.0f * 0.01745329f, 1e-6f);
    EXPECT_EQ(board->ogModel->Anim, nullptr) << "its set had no springboard table when it was made";
    // The board stands at its place, turned by its orientation.
    const xMat4x3* m = xModelMat(board->ogModel);
    EXPECT_FLOAT_EQ(m->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(m->pos.y, 2.0f);
    EXPECT_FLOAT_EQ(m->pos.z, 3.0f);
    // A yaw of 0.5 turns the forward axis to (sin 0.5, cos 0.5) in x and z, about 0.479 and 0.878.
    EXPECT_NEAR(m->at.x, std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(m->at.z, std::cos(0.5f), 1e-5f);
    // Missing character assets: a board without a model, reported with its record.
    ASSERT_NE(lost, nullptr);
    // The board itself still exists and can be found, so code that uses a board's model has to
    // allow for null.
    EXPECT_EQ(lost->ogModel, nullptr);
    EXPECT_NE(Captured().find("springboard 0x0000000000009302: its character assets 0x0000000000009999 are missing"), std::string::npos);
}

TEST_F(zSpringboardTest, ResetPutsTheBoardBackAndTheEventsShowHideAndSwitchCollisions) {
    ASSERT_TRUE(Load());
    auto* board = Find<zSpringboard>(kSpringBoard);
    ASSERT_NE(board->ogModel, nullptr);
    // The model is moved and the collision mask cleared first, so that the reset has both to put
    // back.
    xModelMat(board->ogModel)->pos = {9.0f, 9.0f, 9.0f};
    board->chkby = 0;
    board->eventFunc(nullptr, board, 0xA8B93047, nullptr); // "Reset"
    EXPECT_FLOAT_EQ(xModelMat(board->ogModel)->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(xModelMat(board->ogModel)->pos.z, 3.0f);
    EXPECT_EQ(board->chkby, 0x18);
    struct Case {
        uint32_t event;
        bool visible;
        uint8_t chkby;
    };
    // The rows build on each other, as the board is not reset between them. Showing it in the
    // fourth row leaves the mask at 0 from the row before, and only an event that deals with
    // collisions brings 0x18 back.
    const Case cases[] = {
        {0x6EDB6DE9, true, 0},     // "Collision Off"
        {0x4B1B1469, true, 0x18},  // "Collision On"
        {0xD6094F29, false, 0},    // hide and uncollide
        {0x27858BA2, true, 0},     // show
        {0xAE72E9E5, false, 0},    // hide
        {0x34716A29, true, 0x18},  // show and collide
        {0x389E01C0, true, 0x18},  // debug reset
    };
    for (const Case& c : cases) {
        board->eventFunc(nullptr, board, c.event, nullptr);
        EXPECT_EQ(board->IsVisible(), c.visible) << std::hex << c.event;
        EXPECT_EQ(board->chkby, c.chkby) << std::hex << c.event;
    }
}

TEST_F(zSpringboardTest, ABoardWhoseSetHasATableGetsAnAnimationPlayerThatIdles) {
    ASSERT_TRUE(Load());
    // The boards made by Load stay without a player, since the set had no table then. The table
    // has to exist before a board's Init, which is why a new board is made below.
    xAnimTable* table = zSpringboard::CreateAnimTable(kSet);
    ASSERT_NE(table, nullptr);
    // The scene's animation players, as a scene start makes them before its packs load.
    xAnimPoolInit(&globals.sceneCur->mempool, 2, 1, 1, 0);
    const auto* record = static_cast<Zozu::Springboard*>(World::GetEntityManager()->FindAsset(kSpringBoard));
    // This board is made by hand from a record already loaded, so Init, which the loading road
    // otherwise runs, has to be called here.
    auto* board = World::xOGEntityNew<zSpringboard>(World::GetEntityManager()->FindHandle(kSpringBoard));
    ASSERT_NE(board, nullptr);
    board->Init(record);
    ASSERT_NE(board->ogModel, nullptr);
    ASSERT_NE(board->ogModel->Anim, nullptr) << Captured();
    EXPECT_EQ(board->ogModel->Anim->Table, table);
    EXPECT_STREQ(board->ogModel->Anim->Single[0].State->Name, "SpringboardIdle01");
    // The case owns this board and must end it itself, destructor first and then its heap block,
    // while the table that its animation player refers to still exists; TearDown removes that
    // table.
    board->~zSpringboard();
    Memory::FreeGlobalHeap(board, Memory::GlobalHeapMain);
}

} // namespace
