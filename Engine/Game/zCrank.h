#pragma once
// A crank point: one handle, or two on a dual crank, that characters grab and turn to raise a
// platform. Two holders turning at different speeds tilt it; at the full height the crank lets
// everybody go and is spent; left alone, the platform sinks back to its start with a thud and the
// handles unwind. The characters' crank action (zPlayerCrank) reads the queries below.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class zVYRNPlayer;
namespace Zozu {
struct zCrankAsset;
}
namespace PhysicsKit {
class PhysicsBody;
}

class zCrank : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 31;
    /// The greatest tilt at which a handle can be grabbed: 35 degrees.
    static constexpr float kMaxTilt = 0.6108652f;

    // Events the crank fires on itself as handles are grabbed, let go and unwound.
    static constexpr uint32_t kEventGrabA = 0x3B9EFBD3;
    static constexpr uint32_t kEventGrabB = 0xF05197AC;
    static constexpr uint32_t kEventGrab = 0xD09195D4;
    static constexpr uint32_t kEventReleaseA = 0xEAC58BC2;
    static constexpr uint32_t kEventReleaseB = 0x9F78279B;
    static constexpr uint32_t kEventRelease = 0x1E1E94F9;
    static constexpr uint32_t kEventFullHeight = 0x8EA13207;
    static constexpr uint32_t kEventUnwoundA = 0x9BC591ED;
    static constexpr uint32_t kEventUnwoundB = 0x50782DC6;
    static constexpr uint32_t kEventUnwound = 0x5A18B832;

    // Events the crank answers besides the devices' own.
    static constexpr uint32_t kEventAssetReload = 0x389E01C0;
    static constexpr uint32_t kEventDisable = 0x66EE406F;
    static constexpr uint32_t kEventEnable = 0x7B230E30;
    static constexpr uint32_t kEventShow = 0x27858BA2;
    static constexpr uint32_t kEventHide = 0xAE72E9E5;
    static constexpr uint32_t kEventCollisionOn = 0x4B1B1469;
    static constexpr uint32_t kEventCollisionOff = 0x6EDB6DE9;
    static constexpr uint32_t kEventAttachPassenger = 0x3FE52B13;
    static constexpr uint32_t kEventHold = 0x32E6DB42;
    static constexpr uint32_t kEventReleaseHold = 0x0C1E89A2;
    static constexpr uint32_t kEventCountHolders = 0x00E8642D;
    static constexpr uint32_t kEventLetGo = 0x2BDE6BAC;
    static constexpr uint32_t kEventDrivenbyOn = 0x3954A566;
    static constexpr uint32_t kEventDrivenbyOff = 0x56509F60;
    static constexpr uint32_t kEventDrivenbyDestroy = 0xF9090A3B;

    /// Handles' models and the thud go with the crank.
    ~zCrank() override;
    /// Gives the handles' and the platform's bodies back while the physics kit stops under a scene
    /// that never left, so that the kit ends with nothing alive.
    void HavokRelease();

    // Set-up, models, events and queries.
    void Init(const Zozu::zCrankAsset* record);
    void Setup() override;
    void Reset() override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    int GetType() override { return kInteractionType; }
    /// Never started through the manager: the grab takes the player directly.
    bool CanStart(zPlayer*) override { return false; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    int GetActivityContextID() const { return 29; }
    int GetPresenceContextID() const { return 30; }
    xMat4x3* DriveGetCurMat() override { return &platformMat; }
    /// A crank follows no driver of its own.
    void DriveCauseMove(xMat4x3*, xMat4x3*, xMat4x3*, xMat4x3*, bool, bool, float, float) override {}
    /// The crank drives the passenger from now on.
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// Effects follow the platform.
    const xMat4x3* GetAttachMat() override { return &platformMat; }
    const xVec3* GetAttachDPos() override { return &platformMat.pos; }
    const xMat4x3* GetOriginalMat() override { return &original_matrix; }
    const xVec3& GetOriginalDPos() const { return original_pos; }

    float GetMaxTilt() const { return maxTilt; }
    /// The grab point and facing of the player's handle; zero when it holds none.
    xVec3 GetPos(const zPlayer* p) const;
    xVec3 GetDir(const zPlayer* p) const;
    /// The first free handle's grab point and facing; false when none is free.
    bool GetFreePosAndDir(xVec3* pos, xVec3* dir) const;
    /// Whether the point lies in the first free handle's box; always for a holder.
    bool IsInFreeBox(const xVec3* pos, const zPlayer* p) const;
    bool HasFreeSpot(const zPlayer* p) const;
    /// The holder of the other handle turns.
    bool IsOtherPlayerCranking(const zPlayer* p) const;

    // Grabbing, turning and the platform.
    void ContextCheckForActivity(zPlayer* p) override;
    void TimeStep(float dt) override;
    void UpdatePlatform(float dt);
    void AttachCranks();
    /// Free handles turn back to rest; whether one moved.
    bool Uncrank(float dt);
    /// Turns points given against the record's start into the current origin's frame.
    float Offset() const;
    void PlayerStore(zPlayer* p);
    void PlayerUpdate(zPlayer* p);
    /// True when the player held a handle.
    bool ReleasePlayer(zPlayer* p);

    // Icons.
    void SetupIcons() override;
    void UpdateIcons(float dt) override;
    void ResetIcons() override;
    void SwapIcons();

    /// The point lies in the box (faces included); a box with an edge of no length holds none.
    static bool InGrabBox(const xEntFrame& box, const xVec3& point);

    float heightRaised = 0.0f;
    float radsPlatformRotated = 0.0f;
    float platformLength = 0.0f;
    const Zozu::zCrankAsset* asset = nullptr;
    int failResponses = 0;
    zPlayer* playerA = nullptr;
    zPlayer* playerB = nullptr;
    xMat4x3 original_matrix{};
    xMat4x3 playerAMatrix{}, playerBMatrix{};
    bool playerAStored = false, playerBStored = false; ///< the holder's transform was stored since its grab
    xVec3 original_pos{};
    xVec3 playerAPos{}, playerBPos{};
    bool forceMove = false;
    /// Grabs since set-up, less the crank action's ends; 0 makes a fall fast.
    uint32_t megaDrop = 0;
    float initialWait = 0.0f;
    float maxTilt = kMaxTilt;
    xQuat quatA{}, quatB{};
    float crankARot = 0.0f, crankBRot = 0.0f;
    PhysicsKit::PhysicsBody* body = nullptr;
    RenderedPhysicsModel crankModelA, crankModelB;
    xVec3 dirA{}, posA{}, dirB{}, posB{};
    xVec3 dirAo{}, posAo{}, dirBo{}, posBo{};
    zAnimPackage* osricCrankAnim = nullptr;
    zAnimPackage* joryCrankAnim = nullptr;
    zAnimPackage* boskCrankAnim = nullptr;
    bool Alive = false;
    bool stopRot = false;
    int direction = 1;
    xEntFrame frameA{}, frameB{}, frameAo{}, frameBo{};
    zInWorldIcon iconB;
    bool iconBEnabled = false;
    bool playerInA = false, playerInB = false;
    zSoundAsset soundThud;
    /// The platform's transform: what the platform model shows and passengers ride, with or without
    /// a model.
    xMat4x3 platformMat{};
    bool passengerReported = false; ///< a passenger that is no live entity was reported

private:
    bool Dual() const;
    bool Allowed(const zPlayer* p) const;
    void SetupMainModel();
    void SetupOtherModels();
    void DestroyOtherModels();
    /// A grab of handle A (`first`) or B by the player when it stands in that box, holds no crank
    /// and presses; whether it stood there (with or without the press).
    bool TryGrab(zPlayer* p, bool first);
    void Fire(uint32_t event);
    /// Moves the origin by `height` along the travel axis.
    void MoveOrigin(float height);
    /// The platform transform's mapping of a point given relative to the record's start.
    xVec3 Carried(const xVec3& rest) const;
    /// The platform's rotation relative to its rest rotation.
    xMat3x3 Relative() const;
    void PlaceHandle(RenderedPhysicsModel& handle, const xVec3& position, const xQuat& rest, uint8_t spinAxis, float phase, bool fixed);
    void ShowPlatformModel();
    /// The icon's place over a grab box.
    xVec3 IconPlace(const xEntFrame& box) const;
    void TracePlatform() const;
    /// The platform is back at its origin: the thud there and a rumble for every player.
    void Land();
};
