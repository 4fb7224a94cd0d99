/*
 * Checks that animation tables are kept per set id within a device kind: asking again with an id
 * gives the same table until that id is removed, and the id can be read back through the table's
 * UserContext. The second test looks up owners by set type with no table made beforehand.
 */
#include "Engine/Game/zDeviceAnimTables.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimationSet.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

namespace {
class DeviceAnimTablesTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        xMemInitAllocList();
    }
};

TEST_F(DeviceAnimTablesTest, OneTablePerSetIdUntilTheSetRemovesIt) {
    xAnimTable* first = zSpringboard::CreateAnimTable(0x77);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*static_cast<const uint64_t*>(first->UserContext), 0x77u);
    EXPECT_EQ(zSpringboard::CreateAnimTable(0x77), first);
    xAnimTable* other = zSpringboard::CreateAnimTable(0x78);
    EXPECT_NE(other, first);
    EXPECT_NE(zHouseBalloonBounce::CreateAnimTable(0x77), first) << "each kind keeps its own list";

    zSpringboard::RemoveAnimTable(0x77);
    // The removed table is read through its old pointer, so removal has to clear UserContext and
    // leave the table's memory readable.
    EXPECT_EQ(first->UserContext, nullptr);
    zSpringboard::RemoveAnimTable(0x77); // nothing when there is none
    xAnimTable* again = zSpringboard::CreateAnimTable(0x77);
    EXPECT_NE(again, first);
    EXPECT_EQ(zSpringboard::CreateAnimTable(0x78), other);
    zSpringboard::RemoveAnimTable(0x77);
    zSpringboard::RemoveAnimTable(0x78);
    zHouseBalloonBounce::RemoveAnimTable(0x77);
}

TEST_F(DeviceAnimTablesTest, SetTypesRouteToTheirOwnersFromTheStart) {
    for (uint32_t type : {23u, 28u, 29u}) EXPECT_NE(AnimationSetOwnerOf(type), nullptr) << type;
    EXPECT_EQ(AnimationSetOwnerOf(0), nullptr);
}
} // namespace
