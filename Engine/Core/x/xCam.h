#pragma once
// The camera core: the camera record every camera kind derives from, and the per-viewport camera
// group that shows one primary camera, switches between cameras and hands its view to the renderer.

#include "Engine/Core/x/iCameraNG.h"
#include "Engine/Core/x/xCamShake.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xCamBlend;
class xCamGroup;
class xCamTransition;
struct zScene;

namespace Graphics {
class Viewport;
}
namespace PhysicsKit {
class PhysicsPhantom;
}

/// Flags of a camera: the same meaning for every camera kind.
enum xCamFlags : int {
    kCamRunning = 0x1,
    kCamTransient = 0x4,
    kCamSeparateCollision = 0x80,
    kCamTakesPlayerTargets = 0x100,
    kCamFirstPerson = 0x200,
    kCamTail = 0x400,
    kCamFollow = 0x800,
    kCamBiplane = 0x2000,
};

/// `group_flags` of a camera.
constexpr int kCamGroupInBlend = 0x10;

enum xCamCoordType : int { XCAM_COORD_INVALID = -1, XCAM_COORD_CART = 0, XCAM_COORD_CYLINDER = 1, XCAM_COORD_SPHERE = 2, XCAM_COORD_MAX = 3 };
enum xCamOrientType : int { XCAM_ORIENT_INVALID = -1, XCAM_ORIENT_QUAT = 0, XCAM_ORIENT_EULER = 1, XCAM_ORIENT_MAX = 2 };

/// origin + (dist sin theta, height, dist cos theta).
struct xCamCoordCylinder {
    xVec3 origin;
    float dist, height, theta;
};
/// origin + dist times the Z axis of `dir`.
struct xCamCoordSphere {
    xVec3 origin;
    float dist;
    xQuat dir;
};
/// The driven cameras' polar coordinates about an origin.
struct xCamCoordPolar {
    xVec3 origin;
    float theta, phi, dist;
};
union xCamCoord {
    xVec3 cart;
    xCamCoordCylinder cylinder;
    xCamCoordSphere sphere;
};
struct xCamOrientEuler {
    float yaw, pitch, roll;
};
union xCamOrient {
    xQuat quat;
    xCamOrientEuler euler;
};
struct xCamSpatialInfo {
    xCamCoord coord;
    xCamOrient orient;
};
struct xCamConfigCommon {
    uint8_t priority, pad1, pad2, pad3;
    float blend_time; ///< seconds
};
/// How a camera is brought in: the transition object that asks for it.
struct xCamTransitionParams : xCamConfigCommon {
    xCamTransition* mTransitionObject;
};

/// A camera: its view matrix, field of view and the description it is built from.
class xCam {
public:
    virtual ~xCam() = default;
    virtual const xCam* get_final_dest() const { return this; }
    virtual void* get_common_mix() { return nullptr; }
    virtual const void* get_common_mix() const { return nullptr; }
    /// Back to a fresh camera: no flags, no group, no description, depth of field off.
    virtual void create();
    virtual void destroy() {}
    virtual void start() { flags |= kCamRunning; }
    virtual void stop() { flags &= ~kCamRunning; }
    /// Computes `mat` (and `fov`) for this frame.
    virtual void update(zScene* scene, float dt) = 0;
    virtual void pre_update(zScene*) {}
    virtual void post_update(zScene*) {}
    virtual void FinalAdjust(float) {}
    /// The camera itself while running, else null; a blend names what follows it.
    virtual xCam* get_next() { return (flags & kCamRunning) ? this : nullptr; }
    virtual xCam* find_camera(uint64_t id) { return owner == id ? this : nullptr; }
    virtual const xCam* get_zCam2Player() const { return nullptr; }
    virtual void GetTargets(xVec3* a, xVec3* b) const;
    virtual bool IsRail() const { return false; }
    virtual bool IsPOI() const { return false; }
    /// Whether the camera stands still where a level placed it (the fixed placed camera).
    virtual bool IsFixed() const { return false; }
    /// Whether the camera is the player camera that orbits its player along a polar path.
    virtual bool IsPlayerOrbit() const { return false; }

    /// Builds `mat` (and `coll_mat`) from the spatial descriptions.
    void refresh_mat();
    /// Follows transient cameras to the one that should be shown in their place.
    xCam* do_transient_replacement();

    /// Mixes a by weight s toward b: linearly; a cylinder's angle the short way round; a sphere's
    /// direction by slerp.
    static void blend(float& out, float a, float b, float s);
    static void blend(xVec3& out, const xVec3& a, const xVec3& b, float s);
    static void blend(xCamCoordCylinder& out, const xCamCoordCylinder& a, const xCamCoordCylinder& b, float s);
    static void blend(xCamCoordSphere& out, const xCamCoordSphere& a, const xCamCoordSphere& b, float s);

    uint64_t transitionID = 0;
    xMat4x3 mat{};
    xMat4x3 coll_mat{};
    float fov = 0.0f;
    int flags = 0;
    int viewportIndex = 0;
    uint64_t owner = 0;
    xCamGroup* group = nullptr;
    xCam* next = nullptr;
    xVec2 analog{};
    xCamCoordType coord_type = XCAM_COORD_INVALID;
    xCamOrientType orient_type = XCAM_ORIENT_INVALID;
    xCamSpatialInfo spatial{};
    xCamSpatialInfo coll_spatial{};
    xCamConfigCommon cfg_common{};
    bool dofEnabled = false;
    float dofBlur = 1.0f;
    float dofNearFocusPoint = 0.0f;
    float dofNearFocusFalloff = 0.0f;
    float dofFarFocusPoint = 10000.0f;
    float dofFarFocusFalloff = 0.0f;
    int group_flags = 0;
    xCamBlend* blender = nullptr; ///< the blend that mixes this camera, null if none
};

/// `group_flags` of a blend camera that a group has taken.
constexpr int kCamGroupTaken = 0x1;
/// Blend cameras of a group: at most this many switches blend at once.
constexpr int kCamBlendSlots = 4;

/// The camera of one viewport: the primary camera it shows and the binding to the renderer.
class xCamGroup {
public:
    /// Makes the renderer binding (or takes over `share`'s).
    void create(xCamGroup* share);
    void destroy();
    /// Lets the primary go, back to the default field of view and identity matrices.
    void reset();
    /// Runs the primary once and reads its view back.
    void update(zScene* scene, float dt);
    /// Shows `cam`, by a cut or, when asked with parameters, by a blend; false when the group is not
    /// made or a camera of `cam`'s owner is already shown (then `cam` stops, unless it is that camera).
    bool transition_to(xCam& cam, const xCamTransitionParams* params, bool forceRestart, bool forcePrimary);
    void add(xCam& cam, bool forceRestart) { transition_to(cam, nullptr, forceRestart, false); }
    /// Takes `cam` out of the group and restarts the primary from the group's current view.
    void remove(xCam& cam, bool);
    void set_primary(xCam* toCamera, bool force);
    /// The camera to make primary for a blended switch to `cam`: a free blend camera linked from
    /// the primary to `cam`, the primary itself when `cam` is already in a blend (which then turns
    /// toward it), or `cam` for a cut.
    xCam* get_blend(xCamTransition* trans, xCam& cam);
    /// The group's blend camera that `cam` is, or null.
    xCamBlend* find_blend(const xCam* cam) const;
    /// A blend that ended tells its transition object so once the group has settled what it shows
    /// (the event's links may switch cameras again).
    void notify_when_settled(xCamTransition* transition, unsigned int event);
    /// The camera's collision box in the physics world (when there is one) and its moves.
    void CreatePhantom();
    void UpdatePhantom();

    iCamera* iCam = nullptr;
    bool isExternalICam = false;
    int viewportIndex = 0;
    Graphics::Viewport* viewport = nullptr;
    xCamShake shake;
    bool isCreated = false;
    float fov = 0.0f;
    float fov_default = 0.0f;
    xMat4x3 mat{};
    xMat4x3 coll_mat{};
    xVec3 coll_atXZ{};
    PhysicsKit::PhysicsPhantom* phantomCamera = nullptr;
    xCam* primary = nullptr;
    xVec2 analog{};
    int child_flags = 0;
    int child_flags_mask = 0;
    xCamBlend* blend_cam[kCamBlendSlots] = {};

private:
    /// Runs the primary and reads its view back.
    void show_primary(zScene* scene, float dt);
    /// Sends the events of the blends that ended, oldest first.
    void send_settled();

    /// The group's own binding; `iCam` points here unless shared.
    iCamera ownICam_;
    struct EndedBlend {
        xCamTransition* transition;
        unsigned int event;
    };
    EndedBlend ended_[kCamBlendSlots] = {};
    int endedCount_ = 0;
};

/// Angle a mixed by weight s toward angle b the short way round, into [0, 2pi).
float xCamBlendAngle(float a, float b, float s);
/// The horizontal unit direction of a matrix's at row (y = 0); zero when the at row is vertical.
xVec3 xCamHorizontalAt(const xMat4x3& m);
/// The camera kind the camera trace names: flythrough for any camera of the viewport a flight plays
/// on, follow, firstperson or glide by the flags, fixed for a fixed placed camera, rail for a rail
/// camera, poi for a point-of-interest camera, lookat for a curve look-at camera, minigame for a
/// minigame camera, widget for the static widget camera, 2player for another two-player camera,
/// else placed.
const char* xCamKindName(const xCam& cam);
