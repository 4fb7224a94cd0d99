// A base object takes its flags from its record, but only an entity's own init makes it an entity: a
// record claiming the entity bit must not have a plain object read as an entity.
#include "Engine/Core/x/xBase.h"
#include "Engine/Schema/xBaseAsset.h"

#include <gtest/gtest.h>

namespace {

TEST(xBaseTest, ARecordNeverMakesAnObjectAnEntity) {
    Zozu::xBaseAsset asset{};
    asset.baseFlags = 0x0001 | 0x0020; // enabled, and claiming to be an entity
    xBase object;
    xBaseInit(&object, &asset);
    EXPECT_EQ(object.baseFlags, 0x0001 | 0x0004);
    object.baseFlags |= 0x0010; // kept across a reset
    xBaseReset(&object, &asset);
    EXPECT_EQ(object.baseFlags, 0x0001 | 0x0010 | 0x0004);
}

} // namespace
