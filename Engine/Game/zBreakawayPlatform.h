#pragma once
// A breakaway platform: solid scenery that gives way under a rider. A mount starts a countdown (after
// an optional bob like a floating raft); then the platform warns, disappears in one of six ways, stays
// gone a while and comes back in one of six ways, or never. It may travel along move points while
// idle or warning, carry riders through drive links, or leave its phases to an animation table.

#include "Engine/Core/x/xEntMotion.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zCollidable.h"

#include <cstdint>

class xEnt;
class xGroup;
class xMovePoint;
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
namespace Zozu {
struct zBreakawayPlatformAsset;
struct EventAny;
} // namespace Zozu

class zBreakawayPlatform : public World::xOGEntity {
public:
    enum State : uint32_t { Idle = 0, Warn = 1, Disappear = 2, Gone = 3, Reappear = 4 };
    /// The entity type of the platform's solid part.
    static constexpr uint32_t kCollidableBaseType = 41;
    /// The collision bits of a solid platform.
    static constexpr uint8_t kCollisionChecks = 24;
    /// The start speed of the bob under a new rider, and its deepest sink.
    static constexpr float kBobSpeed = 4.9f;
    static constexpr float kBobMaxDepth = 0.5f;

    ~zBreakawayPlatform() override;

    void Init(Zozu::zBreakawayPlatformAsset* record);
    /// Scene set-up: animation player, look-ups, the solid part, then a reset.
    void Setup();
    /// The editor's reload of a changed record.
    void DebugReset();
    /// Back to idle; `keepPosition` keeps the resting matrix and the travel.
    void Reset(bool keepPosition);
    void Update(float dt);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);
    bool IsAnimated() const;
    bool IsStatic() const;
    /// Travels this frame: not static, a leg to go, not stopped, idle or warning.
    bool ShouldMove() const;
    zCollidable* GetCollEnt() { return &collEnt; }

    /// A rider arrived: the bob or the countdown starts, the group hears of it.
    void Mounted(xEnt* rider);
    void SetVisible(bool visible);
    void SetCollision(bool on);
    void ChangeState(uint32_t state);
    void SetMovePoint(xMovePoint* mp);
    void Move(float dt);

    xMat4x3* DriveGetCurMat() override { return &mat; }
    bool DrivePrep(World::xOGEntity*) override { return true; }
    bool DriveHasDirectDriverLink() override { return true; }
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    void DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3* lastMat, xMat4x3* originalMat, bool option1, bool option2, float yaw,
                        float dt) override;
    zNeoDrivenLink* DriveGetDriver() override { return neoDriver; }
    void DriveSetDriver(zNeoDrivenLink* link) override { neoDriver = link; }

    /// The table of an animation set's platforms, made on first use; null without memory.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
    /// The table's end-of-phase callbacks; the user data is the platform.
    static uint32_t anWarnDoneCB(xAnimTransition*, xAnimSingle*, void* platform);
    static uint32_t anDisappearDoneCB(xAnimTransition*, xAnimSingle*, void* platform);
    static uint32_t anAppearDoneCB(xAnimTransition*, xAnimSingle*, void* platform);
    /// The platform whose solid part the entity is, or null.
    static zBreakawayPlatform* OwnerOf(const xEnt* collidable);

    Zozu::zBreakawayPlatformAsset* asset = nullptr;
    zCollidable collEnt;
    RenderedPhysicsModel body; ///< the solid part's body, carrying the platform's model
    xGroup* breakawayGroup = nullptr;
    xMovePoint* firstMP = nullptr;
    float moveSpeed = 0.0f;
    MovePointData mpData{};
    xSpline3* spl = nullptr;
    xQuat aquat{}, bquat{};
    bool mounted = false;
    float delay = 0.0f;
    bool stopped = false;
    xMat4x3 mat{};
    bool visible = false;
    int32_t visDelay = 0;
    uint32_t breakawayState = Idle;
    xEnt* mounter = nullptr;
    bool breakable = true;
    // The phase: cleared together.
    float timer = 0.0f;
    float speed = 0.0f;
    float accel = 0.0f;
    float dispDist = 0.0f;
    xVec3 dispDir{};
    float angle = 0.0f;
    float angularVel = 0.0f;
    xVec3 rotateAxis{};
    float angularParam = 0.0f;
    float angularParamSpeed = 0.0f;
    bool flip = false;
    bool buoyancy = false;
    float scale = 1.0f;

    zNeoDrivenLink* neoDriver = nullptr;
    bool noTableReported = false; ///< an animated platform without its table was reported
    bool passengerReported = false;

private:
    /// A reset asked for by an event, traced when it leaves another state.
    void ResetByEvent(bool debug);
    void TraceState() const;
    void ClearPhase();
    void CollisionOff();
    void CollisionOn() { collEnt.chkby = collEnt.penby = kCollisionChecks; }
    void RequestShow();
    void HideModel();
    void ShowModel();
    void SetAnimState(const char* name);
    /// The axis of a motion: the platform's own rows for 0–2, the world axes for 3–5, world z otherwise.
    xVec3 AxisOf(uint8_t code) const;
    void SetColour(const Math::Vector4& colour);
    void SetupWarn();
    void SetupDisappear();
    void SetupReappear();
    void UpdateWarn(float dt);
    void UpdateDisappear(float dt);
    void UpdateReappear(float dt);
    void UpdateIdle(float dt);
    /// Builds the shown matrix and moves the body and the model to it.
    void Place(float dt);
    /// Along the leg's spline, turned toward the path by at most π·dt.
    void MoveAlongSpline(const xVec3& rowLengths, float dt);
    bool KeepsCollision() const;
    void LookUpLinks();
};
