/*
 * Checks the memory tracker's static tables: the tag table can be indexed by tag, departments hold
 * the expected number of tags and memory limits, and heap values map to their trackers. The tests
 * use no fixture and call no start-up function, so the tables must be ready from static
 * initialisation alone.
 */
#include "Source/Engine/Memory/MemTracker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Memory;

TEST(MemTrackerTest, TablesAreInTagOrderAfterStartUp) {
    // The lookups below index the table by tag value, which is right only while row i describes
    // tag i.
    for (int i = 0; i < eMemMgrTag_NumTags; ++i) EXPECT_EQ(TagLookupTable[i].tagID, i);
    EXPECT_EQ(std::string(TagLookupTable[eMemMgrTag_Im3DHelper].tagNameString), "Im3DHelper");
    EXPECT_EQ(TagLookupTable[eMemMgrTag_Im3DHelper].deptID, DeptTag_Prog);
    const char* entities[] = {"Skin Geometry Entity", "Render Mode Entity", "Material Entity", "Effect Entity"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(TagLookupTable[103 + i].tagNameString), entities[i]);
    EXPECT_EQ(std::string(TagLookupTable[eMemMgrTag_SaveLoad].tagNameString), "Save/Load");
    EXPECT_EQ(TagLookupTable[eMemMgrTag_Scaleform].deptID, DeptTag_Art);
}

TEST(MemTrackerTest, DepartmentsAndTrackers) {
    int perDept[DeptTag_NumDepts] = {};
    for (const TagLookup& row : TagLookupTable) ++perDept[row.deptID];
    // The counts add up to 150, so a tag row added, dropped or moved to another department breaks
    // this list.
    const int expected[DeptTag_NumDepts] = {7, 4, 44, 90, 5};
    for (int d = 0; d < DeptTag_NumDepts; ++d) EXPECT_EQ(perDept[d], expected[d]) << d;
    for (int d = DeptTag_Anim; d <= DeptTag_Prog; ++d) EXPECT_EQ(DeptLookupTable[d].maxMem, 1000000);
    EXPECT_EQ(DeptLookupTable[DeptTag_Other].maxMem, 0);
    EXPECT_EQ(GetGlobalHeapTracker(GlobalHeapSecondary), &globalHeapTrackerSecondary);
    EXPECT_EQ(GetGlobalHeapTracker(static_cast<GlobalHeapEnum>(2)), &globalHeapTrackerMain);
    EXPECT_EQ(globalHeapTrackerMain.totalSize, 0xBC0000);
    EXPECT_EQ(globalHeapTrackerSecondary.totalSize, 0xD02F60);
    EXPECT_EQ(globalHeapTrackerMain.tagStack[7], static_cast<unsigned>(eMemMgrTag_NumTags));
}

} // namespace
