#include "Engine/Game/zNPCManager.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneLife.h"
#include "NPCRecordTestSupport.h"
#include "SceneObjectTestSupport.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

class zNPCManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        zNPCManager::animTables = nullptr;
        viewersTableMaker_ = npcTypeAnimViewer.createAnimTable;
    }
    void TearDown() override {
        npcTypeAnimViewer.createAnimTable = viewersTableMaker_;
        EngineTest::TearDown();
    }
    static int TablesInList() {
        int n = 0;
        for (const xAnimTable* t = zNPCManager::animTables; t; t = t->Next) ++n;
        return n;
    }

private:
    zNPCCreateAnimTableFunction viewersTableMaker_ = nullptr; // the kind's own, put back for the cases after
};

// The temporary animation pools a scene's start sizes for its NPCs lie in the scene's memory: each exit
// empties them, so no scene lends what the one before it made.
TEST_F(zNPCManagerTest, EachSceneExitEmptiesTheTemporaryAnimationPools) {
    xAnimState state{};
    for (int scene = 0; scene < 2; ++scene) {
        SCOPED_TRACE(scene);
        ASSERT_NE(zSceneOpen(zSceneIdOf("JU01")), nullptr);
        xAnimTempTransitionInit(4);
        xAnimTempStateInit(4);
        EXPECT_NE(xAnimTempTransitionAlloc(nullptr), nullptr);
        EXPECT_NE(xAnimTempStateAlloc(&state), nullptr);
        zSceneExit(0);
        EXPECT_EQ(xAnimTempTransitionAlloc(nullptr), nullptr);
        EXPECT_EQ(xAnimTempStateAlloc(&state), nullptr);
    }
}

// NPCs made from their records, as a level's are: each wears a body of its own.
class zNPCManagerSceneTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        zNPCRegistry::InitTypeParameters();
    }
};

TEST_F(zNPCManagerSceneTest, TheCylinderQueryCountsBodiesOfExactlyTheTypeStrictlyInside) {
    struct Placed {
        const char* id;
        const char* type;
        bool body;
        xVec3 at;
    };
    const Placed placed[] = {{"0x900", "NPCGeneric", false, {0, 0, 0}}, {"0x901", "GenericSpawner", true, {0, 0, 0}}, {"0x902", "NPCGeneric", true, {3, 2, 4}}};
    std::string description = "domain logic\nparcel P\n" + NPCRecordTest::Character();
    for (const Placed& p : placed) description += NPCRecordTest::Record(p.id, p.type, p.type);
    ASSERT_TRUE(LoadScene(description));
    // Each body stands where the case puts it, on a frame of the test's until the case ends.
    zNPCEntity* bodies[std::size(placed)] = {};
    xEntFrame* ownFrames[std::size(placed)] = {};
    xEntFrame frames[std::size(placed)]{};
    for (size_t i = 0; i < std::size(placed); ++i) {
        zNPCBase* npc = zNPCBaseOf(Find(std::stoull(placed[i].id, nullptr, 16)));
        ASSERT_TRUE(npc && npc->npcEntity) << placed[i].id;
        bodies[i] = npc->npcEntity;
        ownFrames[i] = bodies[i]->frame;
        frames[i].mat.pos = placed[i].at;
        bodies[i]->frame = &frames[i];
        if (!placed[i].body) npc->npcEntity = nullptr;
    }
    const xVec3 center{0, 0, 0};
    struct Case {
        float radius, up, down;
        bool inside;
    };
    // The generic NPC with a body stands 5 across and 2 up; the one without a body and the spawner
    // (a type of its own) at the centre never count.
    for (const Case& c : {Case{5.01f, 2.01f, 0.0f, true}, Case{5.0f, 3.0f, 0.0f, false}, Case{6.0f, 2.0f, 0.0f, false}, Case{1.0f, 1.0f, 1.0f, false}})
        EXPECT_EQ(zNPCManager::_IsNPCInsideCylinderByType(eNPCType_NPCGeneric, &center, c.radius, c.up, c.down), c.inside) << c.radius << " " << c.up;
    for (size_t i = 0; i < std::size(placed); ++i) {
        bodies[i]->frame = ownFrames[i];
        zNPCBaseOf(Find(std::stoull(placed[i].id, nullptr, 16)))->npcEntity = bodies[i];
    }
}

/// The description of a record made as `type`: an NPC wearing the test character, an NPC group of
/// no items, a counter at 1, or a simple object without a model.
std::string RecordOfKind(const std::string& id, const std::string& type) {
    if (type.rfind("NPCGroup", 0) == 0) return "blob " + id + " " + type + "\n  u64 " + id + "\n  type " + type + "\n  u16 0 1\n  u32 0 0 0 0\n";
    if (type == "Counter") return "blob " + id + " Counter\n  u64 " + id + "\n  type Counter\n  u16 0 1\n  s16 1\n  pad 2\n  u32 0 0\n  pad 4\n";
    if (type == "SimpleObjectOG")
        return "blob " + id + " SimpleObjectOG\n  u64 " + id + "\n  type SimpleObjectOG\n  u16 0 1\n  u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n"
               "  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0\n  u32 0 0\n  pad 12\n";
    return NPCRecordTest::Record(id, type, type);
}

TEST_F(zNPCManagerSceneTest, TheSceneCountsEveryObjectMadeAsAKindOfNPCOrOfNPCGroup) {
    EXPECT_EQ(zNPCManager::_FindNumberOfBases(), 0) << "no scene";
    struct Made {
        const char* id;
        const char* type;
        bool counted;
    };
    // NPCs of several kinds, NPC groups of two kinds, and objects of other kinds: a counter and a
    // simple object.
    const Made made[] = {{"0x901", "NPCGeneric", true},      {"0x902", "AnimViewer", true},   {"0x903", "VYRNGeneric", true},
                         {"0x904", "GenericSpawner", true},  {"0x905", "NPCGroupCircle", true}, {"0x906", "NPCGroupSpaceInvaders", true},
                         {"0x907", "Counter", false},        {"0x908", "SimpleObjectOG", false}};
    std::string description = "domain logic\nparcel P\n" + NPCRecordTest::Character();
    int counted = 0;
    for (const Made& m : made) {
        description += RecordOfKind(m.id, m.type);
        counted += m.counted;
    }
    ASSERT_TRUE(LoadScene(description));
    std::vector<xBase*> filed;
    for (const Made& m : made) {
        xBase* object = Find(std::stoull(m.id, nullptr, 16));
        ASSERT_NE(object, nullptr) << m.type;
        filed.push_back(object);
    }
    // An NPC's body, made by the NPC as an entity of a kind of its own, is no NPC.
    zNPCBase* generic = zNPCBaseOf(filed[0]);
    ASSERT_TRUE(generic && generic->npcEntity);
    filed.push_back(generic->npcEntity);
    zSceneAddObject(globals.sceneCur, generic->npcEntity);
    EXPECT_EQ(zNPCManager::_FindNumberOfBases(), counted);
    for (xBase* o : filed) zSceneRemoveObject(globals.sceneCur, o);
    EXPECT_EQ(zNPCManager::_FindNumberOfBases(), 0);
    // The records' objects go back for the scene's exit; the body stays with its NPC.
    filed.pop_back();
    for (xBase* o : filed) zSceneAddObject(globals.sceneCur, o);
}

// Every NPC table is named "NPC" and ends in the error state that any state may fall into.
void ExpectErrorState(xAnimTable* table) {
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->Name, "NPC");
    xAnimState* error = xAnimTableGetState(table, "ERROR");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->Speed, 1.0f);
    const xAnimTransition* toError = nullptr;
    for (const xAnimTransition* t = table->TransitionList; t; t = t->Next)
        if (t->Dest == error) toError = t;
    ASSERT_NE(toError, nullptr);
    EXPECT_EQ(toError->Flags, 0x10u);
    EXPECT_FLOAT_EQ(toError->BlendRecip, 0.1f);
    ASSERT_NE(toError->EntryConditional, nullptr);
    EXPECT_EQ(toError->EntryConditional(nullptr, nullptr, nullptr), 0u) << "never taken by its condition";
}

TEST_F(zNPCManagerTest, ATableIsMadePerSetForTheKindThatPlaysItAndRemovedBySetId) {
    static int fills = 0;
    fills = 0;
    npcTypeAnimViewer.createAnimTable = [](xAnimTable* table) {
        ++fills;
        xAnimTableNewState(table, "Idle", 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    };
    xAnimTable* first = zNPCManager::_CreateAnimTable(NPC_TYPE_ANIMVIEWER, 0x1111);
    xAnimTable* second = zNPCManager::_CreateAnimTable(NPC_TYPE_SWARMER, 0x2222);
    ASSERT_TRUE(first && second);
    ExpectErrorState(first);
    ExpectErrorState(second);
    EXPECT_NE(xAnimTableGetState(first, "Idle"), nullptr) << "the kind's own states come first";
    EXPECT_EQ(*static_cast<const uint64_t*>(first->UserContext), 0x1111u);
    EXPECT_EQ(fills, 1) << "only the kind that builds tables fills one";
    EXPECT_EQ(zNPCManager::animTables, second) << "newest first";
    EXPECT_EQ(second->Next, first);

    EXPECT_FALSE(zNPCManager::_RemoveAnimTable(0x9999));
    EXPECT_EQ(TablesInList(), 2) << "a set without a table changes nothing";
    zNPCManager::_DestroyAnimTable(NPC_TYPE_ANIMVIEWER, 0x1111);
    EXPECT_EQ(TablesInList(), 1);
    EXPECT_EQ(zNPCManager::animTables, second);
    EXPECT_EQ(first->UserContext, nullptr) << "its id copy is given back";
    EXPECT_TRUE(zNPCManager::_RemoveAnimTable(0x2222));
    EXPECT_EQ(zNPCManager::animTables, nullptr);
}

TEST_F(zNPCManagerTest, ASetKindNoNPCTypePlaysGetsATableWithOnlyTheErrorState) {
    xAnimTable* table = zNPCManager::_CreateAnimTable(TYPE_UNKNOWN, 0x3333);
    ExpectErrorState(table);
    EXPECT_EQ(table->StateList->Next, nullptr) << "nothing beyond ERROR";
    EXPECT_EQ(zNPCManager::animTables, table);
}

} // namespace
