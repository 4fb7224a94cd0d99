#pragma once
// The game camera of one viewport: it owns the viewport's camera group, gives it the viewport's
// default camera, runs it once per frame and hands the view to the renderer.

#include "Engine/Core/x/xCam.h"
#include "Engine/Game/zCamFollow.h"
#include "Engine/Game/zTargetBlender.h"

struct zScene;

/// The owner id of every viewport's default camera: four letters.
constexpr uint64_t kCamDefaultOwner = 0x5A43414D;

class zCam {
public:
    /// The camera enters a scene: the group's binding and phantom, the default camera made afresh.
    void SceneEnter(zScene* scene);
    void SceneExit();
    /// The default camera is cut to and takes the depth of field of the scene's environment.
    void zCamSceneSetup();
    /// The group lets its camera go; a full reset cuts to the default camera again.
    void zCamReset(bool full);
    /// One frame: the group's update, the view to the renderer, the phantom and the tweak blend.
    /// A group without a primary camera does nothing.
    void zCamUpdate(float dt);
    /// Switches to the placed camera object of that id ("Switch" names the first viewport, whichever
    /// camera asks), or, for id 0, cuts to the default camera again.
    void zCamSetCamera(uint64_t cameraID, bool forceRestart);
    /// The follow camera starts behind the heading of the direction marker of that id at its next
    /// reset. An id that names no direction marker is refused with a report.
    void zCamSetStartOrientation(uint64_t assetID);
    /// The viewport's default camera: its follow camera.
    xCam* zCamGetDefault() { return follow_cam; }
    /// A player joins or leaves the primary camera's targets, when that camera takes player targets
    /// and the player may be one.
    void AddPlayerTarget(int playerIndex);
    void RemovePlayerTarget(int playerIndex);
    const xMat4x3* zCamGetMatrix() const { return &camGroup.mat; }
    /// Whether the primary camera is a follow camera.
    bool IsFollowCamera() const { return camGroup.primary && (camGroup.primary->flags & kCamFollow); }

    /// Feeds the viewport's first player's position to the three target smoothers and advances
    /// them; the second point is not used. While a rail camera mounts the targets on the floor, their
    /// height is the floor of the player in the first slot.
    void UpdateBlendedTargets(const xVec3& Pos0, const xVec3& second, float dt);
    /// Reads the camera stick of the viewport's first player into the group.
    void DoAnalogInput();
    /// Whether the look-at point is blending toward another number of targets.
    bool zCamIsChangingFocus() const { return blendedLookat.mBlending; }

    xCamGroup camGroup;
    zCamFollow* follow_cam = nullptr;
    zTargetBlender blendedLookat, blendedMidPoint, blendedFloorMount;
    /// Lets the floor mount follow a player who is below its floor.
    bool sYTrackingBelowFloorEnabled = false;
    xVec3 cameraPlayersMidpoint{};
    xVec3 cameraLookAt{};

private:
    /// Traces the view of a fly-through that plays on this viewport; false when none does.
    bool TraceFlight() const;
    void PlaceDefaultCamera();
    /// Whether the primary is a rail camera that looks at the players' own point with the floor
    /// mount on.
    bool FloorMounted() const;
    float FloorMountHeight() const;
    void ResetBlenders(bool full);
    /// Resets the smoothers and seeds them at once from the viewport's players.
    void SeedBlenders();
    /// The primary camera when it takes player targets and the player may be one, else null.
    zCamDriver* PlayerTargetDriver(int playerIndex);
};

namespace zCamNS {
/// One follow camera per viewport, living for the whole run.
extern zCamFollow defaultCam[4];
} // namespace zCamNS
