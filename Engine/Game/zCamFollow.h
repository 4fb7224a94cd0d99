#pragma once
// The default camera of every viewport: it frames the viewport's players from behind and above,
// orbits with the camera stick, swings behind a running target, rises and lowers along one vertical
// rest parameter, keeps a breadcrumb trail of the target and blurs the picture at speed.

#include "Engine/Game/zCamDriver.h"
#include "Engine/Game/zCamTargetHistory.h"

class zCamFollow : public zCamDriver {
public:
    zCamFollow();

    void create() override;
    /// The player slot's shared target; a fifth target or a player already targeted is ignored.
    void AddTarget(int playerIndex) override;
    /// The last target takes the removed one's place.
    void RemoveTarget(int playerIndex) override;
    /// The rest at 8 units and 13 degrees, the base's reset, the trail started at the pivot.
    void reset(xVec3& targetLoc, zCamBasis& basis, zCamRestConfig& rest) override;
    void update_position(float dt, bool teleported, xVec3& goalOrigin, const xVec3& targetLocUnrooted, xVec3& goalLoc) override;
    void update_goal(float dt, const zCamBasis& basis, zCamRestConfig& rest, zCamTarget* const* targets, int count, const xVec3& targetLoc,
                     const xVec3& targetMotion, zCamVelocity& vel, zCamBasis& goal) override;
    void update_rest(float dt, zCamTarget* const* targets, int count, const xVec3& targetMotion, const zCamBasis& basis, const zCamBasis& goal,
                     zCamVelocity& vel, zCamRestConfig& rest) override;
    /// The orbit turns by the stick's rate, or by the automatic one when that is the larger.
    void apply_input(float dt, const zCamRestConfig& rest, zCamBasis& basis, const zCamVelocity& vel) override;
    /// Motion blur of the viewport's picture at speed.
    void post_process(const zCamBasis& basis, const xVec3& lookLoc, const zCamRestConfig& rest) override;
    /// The pivot height tweak plus 0.5.
    float getCurrentDefaultHeight() override;
    float getCurrentYawOffset(const zCamRestConfig& rest) override;
    float getCurrentPitchOffset(const zCamRestConfig& rest) override;
    /// Keeps the goal out of walls: turns it clear of what the cone of rays around it meets, lets the
    /// stick slide along a wall it pushes into, limits the distance, and cuts when the camera cannot
    /// reach the goal. True when the view counts as blocked, which hands over to update_occlude.
    bool update_collision(float dt, zCamBasis& current, zCamRayHelper::rayInfo goalRay, zCamRestConfig& rest, zCamBasis& goal,
                          zCamVelocity& vel, bool& cut) override;
    /// Backs the goal along the target's breadcrumbs to a place that sees the target, moving the pivot
    /// to the breadcrumb before it; where none does, cuts. True when a cut resolved the view.
    bool update_occlude(float dt, zCamBasis& current, zCamRestConfig& rest, zCamBasis& goal, xVec3& newPivot) override;
    /// Tries orbits 30 to 90 degrees away, then 180 down to 100, each added then subtracted; the
    /// first clear one becomes the goal.
    bool performCut(const zCamBasis& current, zCamBasis& goal, zCamRestConfig& rest);

    zCamTargetHistory targetHistory;
    /// The distance tweak the rest distance was last interpolated for.
    float lastDistTweak = 0.0f;
    /// Makes the rest step adopt the current distance.
    bool updateRestDist = false;
    bool distOccludeOn = false;

private:
    /// The automatic orbit that swings the camera behind a target running across the view.
    void SwingBehind(float dt, float speed, const zCamRestConfig& rest, const xVec3& targetMotion, const zCamBasis& basis, const zCamBasis& goal,
                     zCamVelocity& vel);
    /// The automatic elevation toward 13 degrees at speed, or toward a tweak's preferred pitch.
    void AutoElevation(float dt, float speed, const zCamRestConfig& rest, const zCamBasis& goal, zCamVelocity& vel);
};
