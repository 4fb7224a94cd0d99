#pragma once
// The static camera widget: points a level places (camera parameter records) to which one shared
// widget camera eases the first viewport's view, optionally keeping an entity in sight.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/CameraParameter.h"
#include "Engine/Schema/LogicRecords.h"

/// A static camera object switches the widget in and eases it to its point (parameter: an entity id
/// to keep in sight, 0 for none).
constexpr unsigned int kEventStaticCameraStart = 0xDF6D7E37;
/// A static camera object takes the widget out of its group.
constexpr unsigned int kEventStaticCameraEnd = 0x66A1A138;

/// The one camera every static camera object moves.
class zCamWidget : public xCam {
public:
    /// A fresh widget: Cartesian, quaternion, priority 0xC0, no blend, nothing to ease.
    void create() override;
    /// Starts from the view the group has just handed it, easing on when a move is under way.
    void start() override;
    void stop() override;
    void update(zScene* scene, float dt) override;

    /// Builds the destination frame: looking at the target from where the widget stands, else with the
    /// widget's own rotation.
    void BuildEndFrame();
    /// Shows the destination at once.
    void JumpToEnd();
    /// Eases from the view shown now toward the destination.
    void BeginEase();

    bool transitioning = false;
    Zozu::xCamAsset* asset = nullptr;
    float time = 0.0f;
    float end_time = 0.0f;
    float start_fov = 0.0f;
    float end_fov = 0.0f;
    xVec3 start_loc{};
    xQuat start_dir{};
    xQuat end_dir{};
    float last_s = 0.0f;
    xEnt* target_ent = nullptr;
    xMat4x3 end_mat{};
};

/// The object of a camera parameter record; its links are not attached.
class zStaticCameraObject : public World::xOGEntity {
public:
    const Zozu::camera_param_asset* asset = nullptr;
};

namespace zCamMarkerNS {
extern zCamWidget* widget_cam; ///< the scene's widget camera
extern bool activated;         ///< the widget has been switched in
/// The widget's current settings; its axis rows stay zero.
extern Zozu::xCamAsset static_cam_asset;
} // namespace zCamMarkerNS

/// The ease of the widget's move at t (0 to 1): 2t^2 to the middle, then 1 - 2(1 - t)^2.
float zCamWidgetEase(float t);
/// Makes the scene's widget camera from scene memory.
void zCamMarkerSceneEnter();
/// Takes a switched-in widget out of its group.
void zCamMarkerReset();
void zStaticCameraAsset_EventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
