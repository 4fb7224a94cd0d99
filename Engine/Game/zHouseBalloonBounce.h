#pragma once
// A balloon of the flying house that a character bounces on when it comes down on top of it: no
// button is pressed; a character falling into the balloon's sphere from above is offered the bounce,
// and the balloon's own animation plays one bounce per offer. It can ride a driver and carry
// passengers.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"

#include <cstdint>

struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
namespace Zozu {
struct zHouseBalloonBounceAsset;
}

class zHouseBalloonBounce : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 34;
    static constexpr int kContextID = 36;
    /// Fired on itself, forced, as a bounce starts.
    static constexpr uint32_t kEventBounceStart = 0x5981381F;
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventResetUsable = 0x12428240;
    static constexpr uint32_t kEventResetUnusable = 0x2F6B24D5;
    static constexpr uint32_t kEventAttachPassenger = 0x3FE52B13;
    static constexpr uint32_t kEventDrivenbyOn = 0x3954A566;
    static constexpr uint32_t kEventDrivenbyOff = 0x56509F60;
    static constexpr uint32_t kEventDrivenbyDestroy = 0xF9090A3B;
    static constexpr uint32_t kEventInteractionEnable = 0xE4AA5B49;
    static constexpr uint32_t kEventInteractionDisable = 0xA0B68ADA;
    static constexpr uint32_t kEventIconOn = 0x13881812;
    static constexpr uint32_t kEventIconOff = 0xFEA44D64;

    zHouseBalloonBounce() { type = kInteractionType; }
    void Init(const Zozu::zHouseBalloonBounceAsset* record);
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    void Setup() override;
    void Reset() override;
    void TimeStep(float dt) override;
    /// The device is current; its links hear of the bounce.
    void Start(zPlayer* p) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    void ContextCheckForPresence(zPlayer* p) override;
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    void SetupIcons() override;
    xMat4x3* DriveGetCurMat() override { return &balloonMat; }
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// The balloon's transform follows its driver; its model and icon stay.
    void DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3* lastMat, xMat4x3* passengerOriginalMat, bool, bool, float,
                        float) override;

    /// The balloon's table "HouseBounce" of the animation set, made once per set.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
    /// Each offered bounce starts the bounce animation once.
    static uint32_t anBounceCheck(xAnimTransition* transition, xAnimSingle* single, void* context);

    bool Alive = false;
    xMat4x3 balloonMat{};
    const Zozu::zHouseBalloonBounceAsset* asset = nullptr; ///< the record, or null
    zAnimPackage* boskBounceAnim = nullptr;
    zAnimPackage* osricBounceAnim = nullptr;
    zAnimPackage* joryBounceAnim = nullptr;
    bool playBounceAnim = false;
    bool passengerReported = false;
};
