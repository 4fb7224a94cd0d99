/*
 * Registers objects in the global auto-target list and checks its entries, its limit and what
 * removal leaves behind. The list keeps plain pointers to the fixture's objects and its count
 * outlives a test, so the count is zeroed before and after each one. The host harness captures
 * output so that the message for a full list can be read.
 */
#include "Engine/Game/AutotargetObject.h"

#include "Engine/Core/x/xBase.h"
#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AutotargetObjectTest : public testing::Test {
protected:
    void SetUp() override {
        Host::GetHarness().Reset();
        Host::GetHarness().SetCapture(true);
        numAutotargetObjects = 0;
    }
    void TearDown() override { numAutotargetObjects = 0; }

    // One more than the 150 entries the list accepts.
    xBase objects_[151];
};

TEST_F(AutotargetObjectTest, AnObjectIsListedOnceWithItsType) {
    RegisterAutotargetObject(&objects_[0], AutotargetObject::ENTITY);
    RegisterAutotargetObject(&objects_[1], AutotargetObject::PHANTOM);
    // Registering again neither adds an entry nor changes the stored type.
    RegisterAutotargetObject(&objects_[0], AutotargetObject::PHANTOM);
    ASSERT_EQ(numAutotargetObjects, 2u);
    EXPECT_EQ(autotargetObjects[0].object, &objects_[0]);
    EXPECT_EQ(autotargetObjects[0].type, 1u);
    EXPECT_EQ(autotargetObjects[1].object, &objects_[1]);
    EXPECT_EQ(autotargetObjects[1].type, 2u);
}

TEST_F(AutotargetObjectTest, TheHundredAndFiftyFirstObjectIsRefusedWithAMessage) {
    for (xBase& o : objects_) RegisterAutotargetObject(&o, AutotargetObject::ENTITY);
    EXPECT_EQ(numAutotargetObjects, 150u);
    EXPECT_EQ(autotargetObjects[149].object, &objects_[149]);
    EXPECT_NE(std::string(Host::GetHarness().Captured()).find("auto-target list full"), std::string::npos);
}

TEST_F(AutotargetObjectTest, AnObjectGoingAwayEmptiesOnlyItsSlot) {
    for (int i = 0; i < 3; ++i) RegisterAutotargetObject(&objects_[i], AutotargetObject::ENTITY);
    ForgetAutotargetObject(&objects_[1]);
    // The count stays at 3, so code walking the list must expect null entries.
    ASSERT_EQ(numAutotargetObjects, 3u);
    EXPECT_EQ(autotargetObjects[0].object, &objects_[0]);
    EXPECT_EQ(autotargetObjects[1].object, nullptr);
    EXPECT_EQ(autotargetObjects[2].object, &objects_[2]);
}

} // namespace
