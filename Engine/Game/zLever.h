#pragma once
// A teeter-totter lever: a bar on a pivot that the characters walk onto. It tips toward the heavier
// side, thuds at its stops and, when a character lands on one end from high enough (or an event asks
// for it), launches the characters standing on the other end toward target markers; their lever
// launch action flies them there.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class zPlayer;
class zNeoDrivenLink;
namespace FX {
struct zFXSpawn;
}
namespace Zozu {
struct zLeverAsset;
struct LeverLaunch;
struct EventAny;
} // namespace Zozu

class zLever : public World::xOGEntity {
public:
    /// The tilt of the bar's stops, radians.
    static constexpr float kMaxTilt = 0.3f;
    /// The middle band of the bar: |right · d| below it is on neither side.
    static constexpr float kMiddleBand = 0.2f;
    /// Seconds from a launch's trigger to the launch.
    static constexpr float kLaunchDelay = 0.06f;
    /// The current action of a player the lever has launched.
    static constexpr uint32_t kActionLeverLaunch = 0x24;

    static constexpr uint32_t kEventAssetReload = 0x389E01C0;
    static constexpr uint32_t kEventLock = 0xC7DE61F9;
    static constexpr uint32_t kEventUnlock = 0x01C476A6;
    static constexpr uint32_t kEventLaunchA = 0x51DA789E;
    static constexpr uint32_t kEventLaunchB = 0x2F868D9F;
    static constexpr uint32_t kEventSoftReset = 0x6022D53D;
    static constexpr uint32_t kEventAttachPassenger = 0x3FE52B13;
    static constexpr uint32_t kEventDrivenbyOn = 0x3954A566;
    static constexpr uint32_t kEventDrivenbyOff = 0x56509F60;
    static constexpr uint32_t kEventDrivenbyDestroy = 0xF9090A3B;
    /// Fired on the lever itself as a launch goes off.
    static constexpr uint32_t kEventLaunching = 0xE1683EA0;

    ~zLever() override;

    void Init(Zozu::zLeverAsset* record);
    void Setup();
    void Reset();
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);
    /// One frame: weigh, tip, thud, launch; then the bar's transform and the icons.
    void Update(float dt);
    void SetVisible(bool visible);
    void SetCollision(bool on);

    /// What a character weighs on the bar: the elderly man 1.5, the boy 1, the dog 1, the bird 1.3.
    static float WeightOf(const zPlayer* player);

    xMat4x3* DriveGetCurMat() override { return &barMat; }
    bool DrivePrep(World::xOGEntity*) override { return true; }
    bool DriveHasDirectDriverLink() override { return true; }
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// The bar follows its driver: carried by its motion, turned about Y by its change of yaw when `yaw`.
    void DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* oldMat, bool rotate, bool yaw, float givenYaw, float dt) override;
    zNeoDrivenLink* DriveGetDriver() override { return neoDriver; }
    void DriveSetDriver(zNeoDrivenLink* link) override { neoDriver = link; }

    Zozu::zLeverAsset* asset = nullptr;
    FX::zFXSpawn* fxSpawnPtReveal = nullptr;
    FX::zFXSpawn* fxSpawnPtReveal_Asset = nullptr;
    zNeoDrivenLink* neoDriver = nullptr;
    RenderedPhysicsModel barModel;
    float pitchAngle = 0.0f;  ///< the bar's tilt, -0.3 to +0.3
    float initialWait = 0.0f; ///< seconds during which thuds stay silent
    zPlayer* onSideA[4] = {};
    zPlayer* onSideB[4] = {};
    int onSideATotal = 0, onSideBTotal = 0;
    float sideAWeight = 0.0f, sideBWeight = 0.0f;
    bool launchOnSideA = false, launchOnSideB = false;
    float hadSomeoneOnItTime = 0.0f; ///< dismount timer, -1 while someone stands on the bar
    bool doingSoftReset = false;
    float delayToLaunchA = -1.0f, delayToLaunchB = -1.0f;
    int aIndex = -1, bIndex = -1; ///< the launch row to use, -1 for every row of the side
    float postLaunchTimerB = -1.0f, postLaunchTimerA = -1.0f;
    bool leverLock = false;
    bool dusted = false; ///< resting at a stop, its thud played
    xMat4x3 barMat{};
    xMat4x3 originalMat{};
    zInWorldIcon iconOsric, iconJory;
    zSoundAsset soundLaunch, soundTilt, soundThud;
    bool passengerReported = false; ///< a passenger that is no live entity was reported

private:
    float DefaultTiltAngle() const;
    void ClearTimers();
    /// Turns the bar's body to `pitchAngle`.
    void ApplyTilt();
    float appliedTilt_ = 0.0f; ///< the tilt the body was last turned to
    void TeeterTotterUpdate(float dt);
    /// The side of the player on the bar: 0 the middle, 1 side A, 2 side B.
    int SideOf(zPlayer* player) const;
    void Weigh(zPlayer* player, int side);
    /// At a stop: the thud once, unless in the quiet time after set-up. `sign` +1 or -1.
    void AtStop(float sign);
    void LaunchUpdate(float dt);
    /// Counts a side's launch down; whether it launched anybody.
    bool LaunchSide(float& delay, int index, uint8_t side, float dt);
    bool RowApplies(const Zozu::LeverLaunch& row) const;
    bool LaunchCharacterOnThisSide(const Zozu::LeverLaunch& row);
    const Zozu::LeverLaunch* Rows() const;
    uint32_t RowCount() const;
};
