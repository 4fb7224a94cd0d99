// The step-up action: entered from the run at an active step-up device, it plays "Ledge01" once and
// runs on, stopping the device and the frame's vertical motion; any other device, or one still
// walked to, leaves the run alone.
#include "Engine/Game/zVYRNPlayerActionStepUp.h"

#include "zVYRNHumanPlayerActionTieSwingSupport.h"

namespace {

// A device of a chosen type that counts its stops.
class StepUpRigDevice : public zInteractionVYRN {
public:
    explicit StepUpRigDevice(int deviceType) { type = deviceType; }
    void Stop(zPlayer* p) override {
        ++stops;
        zInteractionVYRN::Stop(p);
    }
    int stops = 0;
};

class zVYRNPlayerStepUpTest : public TieSwingTest {
protected:
    void SetUp() override {
        TieSwingTest::SetUp();
        Build({&stepUp_, &run_});
        Enter(&run_, "Run01");
    }
    void Use(zInteractionVYRN* device, zInteractionStateVYRN state) {
        p_.interactionManager.SetCurrent(device);
        p_.interactionManager.state = state;
    }

    zPlayerStepUp stepUp_;
    TieSwingRigAction run_{zCommonActionID::Run, "Run01", {zVYRNActionID::StepUp}};
    StepUpRigDevice device_{15};
};

TEST_F(zVYRNPlayerStepUpTest, IsTheActionOfStepUpDevices) {
    EXPECT_EQ(stepUp_.GetID(), 0x25u);
    EXPECT_EQ(stepUp_.GetType(), 15);
}

TEST_F(zVYRNPlayerStepUpTest, ClimbsOnceAndRunsOnWhereTheDeviceStops) {
    Use(&device_, eInteractionStateActive);
    Frame();
    EXPECT_STREQ(Playing(), "Ledge01");
    EXPECT_EQ(CurrentID(), 0x25u);
    EXPECT_EQ(stepUp_.theInteraction, &device_);
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_STREQ(Playing(), "Run01");
    EXPECT_EQ(CurrentID(), zCommonActionID::Run);
    EXPECT_EQ(device_.stops, 1);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(stepUp_.theInteraction, nullptr);
    EXPECT_EQ(frame_.vel.y, 0.0f);
}

TEST_F(zVYRNPlayerStepUpTest, WaitsForAnActiveStepUpDevice) {
    StepUpRigDevice crank{23};
    const struct {
        const char* what;
        zInteractionVYRN* device;
        zInteractionStateVYRN state;
    } cases[] = {
        {"no device", nullptr, eInteractionStateInactive},
        {"still walking to the device", &device_, eInteractionStateMoveTo},
        {"another kind of device", &crank, eInteractionStateActive},
    };
    for (const auto& c : cases) {
        Use(c.device, c.state);
        Frame();
        EXPECT_STREQ(Playing(), "Run01") << c.what;
    }
}

TEST_F(zVYRNPlayerStepUpTest, ACharacterWithoutAZoneKeepsTheStatesOwnAnimation) {
    xAnimState* ledge = xAnimTableGetState(table_, "Ledge01");
    ASSERT_NE(ledge, nullptr);
    void* own = ledge->Data;
    zStepUpBE(nullptr, ledge, static_cast<xEffectAttachIntf*>(&p_));
    EXPECT_EQ(ledge->Data, own);
}

} // namespace
