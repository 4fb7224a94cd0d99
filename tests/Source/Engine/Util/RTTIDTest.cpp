/*
 * Tests of the type registry: hashing type names, mapping hashes to type indices, the parent and
 * child links, and the order of creation. Each registry test first calls RTTID_TableInit, then
 * reads the process-wide tables directly. Many expected values are fixed indices and names, so
 * adding or reordering types means updating them here.
 */
#include "Engine/Core/x/xString.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/Util/RTTID.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Util;

class RTTIDTest : public ::testing::Test {
protected:
    // Runs again before each test on the same global tables, so the initialisation must tolerate
    // being repeated.
    void SetUp() override { RTTID_TableInit(); }
    // Follows the first child and then the sibling links, so the result shows the order of the
    // links as well as their members.
    static std::vector<uint32_t> Children(uint32_t tid) {
        std::vector<uint32_t> out;
        for (const RTTID_Data* c = g_rttidDataTable[tid].children; c; c = c->childNext) out.push_back(c->tid);
        return out;
    }
};

// For names without blanks the result equals the plain string hash. Blanks are skipped and case is
// ignored, so "Teleport Player" and "TeleportPlayer" share one ID.
TEST(WmlTypeIDTest, IsTheNameHashWithoutBlanks) {
    for (const char* name : {"Entity", "Platform", "xEntAsset", "EventActionTeleportPlayer", "light", "UI_Text"}) {
        EXPECT_EQ(Zozu::WmlTypeID(name), xStrHash(name)) << name;
    }
    EXPECT_EQ(Zozu::WmlTypeID("Teleport Player"), 0x369498B4u);
    EXPECT_EQ(Zozu::WmlTypeID("TeleportPlayer"), 0x369498B4u);
    EXPECT_EQ(Zozu::WmlTypeID("Platform"), 0x9D5F550Fu);
    EXPECT_EQ(Zozu::WmlTypeID("teleport player"), Zozu::WmlTypeID("TELEPORT PLAYER"));
    EXPECT_EQ(Zozu::WmlTypeID(""), 0u);
}

TEST_F(RTTIDTest, HashesMapToTheirTypesAndOthersToTheRoot) {
    EXPECT_EQ(g_rttidMaxType, 246u);
    EXPECT_EQ(RTTID_TypeIndex(xStrHash("Entity")), 2u);
    // Hash 0 is a real entry, also what an empty name hashes to, and gives type 1. A hash that is
    // not in the table gives 0, the root.
    EXPECT_EQ(RTTID_TypeIndex(0), 1u); // Unknown
    EXPECT_EQ(RTTID_TypeIndex(xStrHash("NoSuchType")), 0u);
    EXPECT_EQ(RTTID_TypeIndex(xStrHash("Player")), 72u);
    EXPECT_EQ(RTTID_TypeIndex(xStrHash("CollisionMesh")), 34u);
    EXPECT_EQ(RTTID_TypeIndex(0xB76D6258), 136u);
    // The first and last entries are the ends of the sorted table, where a search is easiest to
    // get wrong by one.
    EXPECT_EQ(RTTID_TypeIndex(g_rttidHash.front().wmlTypeID), g_rttidHash.front().tid);
    EXPECT_EQ(RTTID_TypeIndex(g_rttidHash.back().wmlTypeID), g_rttidHash.back().tid);
    std::set<uint32_t> tids;
    for (size_t i = 0; i < g_rttidHash.size(); ++i) {
        if (i > 0) {
            // Strictly ascending, so the table is sorted and no hash occurs twice.
            EXPECT_LT(g_rttidHash[i - 1].wmlTypeID, g_rttidHash[i].wmlTypeID);
        }
        tids.insert(g_rttidHash[i].tid);
        EXPECT_EQ(g_rttidDataTable[g_rttidHash[i].tid].wmlType, g_rttidHash[i].wmlTypeID);
        EXPECT_EQ(RTTID_TypeIndex(g_rttidHash[i].wmlTypeID), g_rttidHash[i].tid);
    }
    // As each row's own hash must match its entry, no two entries can share a type, and the set's
    // size is also the number of entries.
    EXPECT_EQ(tids.size(), 246u);
}

TEST_F(RTTIDTest, ChildListsFollowIndexOrderAndDerivationFollowsParents) {
    EXPECT_EQ(Children(9), (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(Children(13), (std::vector<uint32_t>{24, 25, 26, 27}));
    EXPECT_EQ(Children(0), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(Children(10).empty());
    // A type derives from itself and, through its parents, from the root. The relation has a
    // direction: 49 derives from 46 but not the reverse. Siblings such as 1 and 2 are unrelated,
    // and index 300 lies outside the table, so it derives from nothing, not even the root.
    const struct {
        uint32_t tid, base;
        bool derives;
    } cases[] = {{49, 46, true}, {217, 49, true}, {217, 2, true}, {213, 50, true}, {40, 46, false},
                 {46, 49, false}, {7, 7, true}, {5, 0, true}, {1, 2, false}, {300, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(RTTID_DerivesFrom(c.tid, c.base), c.derives) << c.tid << " from " << c.base;
    // A second initialisation links nothing twice.
    RTTID_TableInit();
    // SetUp has already linked the children once, so linking again without a guard would change
    // this list.
    EXPECT_EQ(Children(9), (std::vector<uint32_t>{10, 11}));
}

TEST_F(RTTIDTest, CreateOrderAndNames) {
    EXPECT_EQ(g_rttidDataTable[16].createSort, 7u);  // Texture
    EXPECT_EQ(g_rttidDataTable[23].createSort, 15u); // Material
    EXPECT_EQ(g_rttidDataTable[28].createSort, 26u); // Model
    EXPECT_EQ(g_rttidDataTable[65].createSort, 230u);
    // createSort is the position in the create table counted from 1, which leaves 0 free to mean
    // that the type is not in that table.
    for (uint32_t k = 0; k < g_rttidCreateCount; ++k) EXPECT_EQ(g_rttidDataTable[g_rttidCreateTable[k].tid].createSort, k + 1);
    std::vector<std::string> abstract;
    for (const RTTID_Data& row : g_rttidDataTable) {
        EXPECT_EQ(row.tid, static_cast<uint32_t>(&row - g_rttidDataTable.data()));
        if (row.createSort == 0) abstract.push_back(row.tidName);
    }
    // The names come in index order because the loop walks the table from the start. A type that
    // gains or loses its place in the create table changes this list.
    EXPECT_EQ(abstract, (std::vector<std::string>{"ROOT", "Unknown", "Entity", "xOGEntity", "Geometry", "RenderCustomizerBase",
                                                  "Collidable", "CollisionEnt", "RubbleChunk", "SwitchObject", "VyrnFloatingObject",
                                                  "xSceneObj", "xEnt", "NPC_Entity", "NPC_Base", "NPC_Group_Base"}));
    // Some display names carry a category before the colon, others are a bare name.
    EXPECT_STREQ(g_rttidDataTable[16].uiName, "Art: Texture");
    EXPECT_STREQ(g_rttidDataTable[20].uiName, "Art: Light Kit: Env");
    EXPECT_STREQ(g_rttidDataTable[32].uiName, "CinematicClip");
    EXPECT_STREQ(g_rttidDataTable[40].uiName, "Basic3D");
    EXPECT_STREQ(g_rttidDataTable[245].tidName, "RainControl");
}

} // namespace
