#pragma once
// The bird's dangle point: a branch the bird jumps up to and hangs from, so that a human can swing
// from its legs. It takes the bird only out of a jump or a fall that reaches one of its three catch
// points, switches the bird's collisions off while he is near the branch, keeps where each character
// lands after the swing, gives a cool-down after the bird lets go, and knows whether the bird hangs
// from it (which shows the boy's icon over it).

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>
#include <initializer_list>

namespace Zozu {
struct InteractionVyrnWithIcons;
struct QuibDanglePoint;
}

class zQuibDanglePoint : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 23;
    /// eContextActionID_QuibDangle.
    static constexpr int kContextID = 22;
    static constexpr uint32_t kEventQuibAttached = 0x7DAAB64C;
    static constexpr uint32_t kEventQuibDetached = 0x4E5B4512;
    /// Seconds the point refuses the bird after he lets go.
    static constexpr float kLetGoCooldown = 3.0f;
    /// Inside this sphere around the hang point (squared radius 2.5²) the bird passes through things.
    static constexpr float kNearSq = 6.25f;
    /// The bird catches a catch point within 2.0 of his test point.
    static constexpr float kCatchSq = 4.0f;

    zQuibDanglePoint() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::QuibDanglePoint* record);
    /// The hang point, its direction, the landing places and packages from the record; a missing
    /// landing object leaves the point dead, with a message.
    void Setup() override;
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// Alive, cooled down, and the bird jumping or falling with a catch point in reach; switches his
    /// collisions by the near sphere on the way.
    bool CanStart(zPlayer* player) override;
    /// Offers the dangle and links the bird to the point.
    void ContextCheckForPresence(zPlayer* player) override;
    /// The hang point; the bird hangs 1.8 back along the branch and 4.0 below it.
    void GetStartPosition(zPlayer* player, xVec3& out) override;
    void GetStartDirection(zPlayer* player, xVec3& out) override;
    /// The boy's icon while the bird hangs; the cool-down counts down; a skipped player is taken
    /// again once he stands on the floor.
    void TimeStep(float dt) override;
    /// The bird's, the old man's and the boy's packages; none for anybody else.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// The bird let go: the point refuses him for kLetGoCooldown seconds.
    void LetGo() { cooldownTime = kLetGoCooldown; }

    xVec3 pos{0.0f, 0.0f, 0.0f};
    xVec3 dir{0.0f, 0.0f, 1.0f};
    xVec3 JoryLandingPos{0.0f, 0.0f, 0.0f};
    xVec3 QuibLandingPos{0.0f, 0.0f, 0.0f};
    xVec3 OsricLandingPos{0.0f, 0.0f, 0.0f};
    const Zozu::QuibDanglePoint* asset = nullptr;
    float cooldownTime = 0.0f; ///< seconds left after the bird let go
    zInWorldIcon iconJory;     ///< calls the boy over while the bird hangs
    bool holding = false;      ///< a human holds the bird's legs
    bool alive = true;         ///< the point's own switch; the device's is tested too
    bool quibAttached = false; ///< the bird hangs from it; the boy's icon shows meanwhile
    zAnimPackage* quibBranchAnim = nullptr;
    zAnimPackage* osricSwingAnim = nullptr;
    zAnimPackage* jorySwingAnim = nullptr;
    bool inBigSphere = false;  ///< the bird was inside the near sphere at the last check

private:
    void TakeRecord(const Zozu::QuibDanglePoint* record);
};

/// Shared by both dangle points. A landing object, and where its location goes.
struct zDangleLanding {
    uint64_t id;
    xVec3* out;
};
/// Each landing object's location into its place; false when one is missing, which is reported once
/// (the first), naming the device of that `kind`.
bool zDangleLandings(const char* kind, uint64_t device, std::initializer_list<zDangleLanding> landings);
/// The three catch points: the hang point and one on either side of
/// it, a unit across the branch's direction (flattened onto the ground).
void zDangleCatchPoints(const xVec3& pos, const xVec3& dir, xVec3 (&out)[3]);
/// Whether one of the three catch points lies within the squared distance `catchSq` of `testPos`.
bool zDangleCatches(const xVec3& pos, const xVec3& dir, const xVec3& testPos, float catchSq);
/// The icon with the boy's picture over the point `pos`, raised by the record's offset and 2.5.
void zDanglePlaceIcon(zInWorldIcon& icon, const xVec3& pos, const Zozu::InteractionVyrnWithIcons& record);
/// The branch's direction: the at row of the rotation of `yaw`, `pitch`, `roll`.
xVec3 zDangleDirection(float yaw, float pitch, float roll);
/// The near sphere around `pos`: entering it clears the player's floor-ready flag and takes his
/// phantom out of collisions; the first check outside puts it back on the players' layer. `inside`
/// is where the device keeps what it saw last.
bool zDangleNearSphere(zPlayer* p, const xVec3& pos, const xVec3& testPos, float nearSq, bool& inside);
/// The actions from which a dangle point may be caught: jump, fall, lever launch and AI jump.
bool zDangleFromAction(uint32_t id);
/// The start direction of both points: across the branch, a quarter turn one way for `own`, the
/// other way for everybody else.
xVec3 zDangleStartDirection(const xVec3& dir, bool own);
