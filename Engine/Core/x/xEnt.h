#pragma once
// The game entity: every placed object with a model, a position and, optionally, collision and
// physics. Its life (init from the record, type init, set-up, reset, save and load) is here; the
// per-frame update and movement are in xEntUpdate.h, the ragdoll blend in xEntRagdoll.cpp.

#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xQuat.h"
#include "Engine/Schema/xEntAsset.h"

#include <cstdint>

class xEnt;
class xSerial;
struct xScene;
struct SurfaceGamePlay;
class RagdollCallbackListener;

/// Entity flags (`flags`).
constexpr uint8_t kEntVisible = 0x1;
/// Movement flags (`pflags`).
constexpr uint8_t kEntMovesByFrame = 0x1;    ///< move callback and frame-to-matrix each update
constexpr uint8_t kEntIntegratesVel = 0x2;   ///< frame velocity integrated into the position delta
/// Type indices the entity code tells apart.
constexpr uint32_t kNPCEntityTypeIndex = 48;
constexpr uint32_t kPlayerTypeIndex = 72;
constexpr uint32_t kPlatformTypeIndex = 73;

/// The per-entity movement record that motions, drive links and game code fill in and the entity
/// update applies.
struct xEntFrame {
    xMat4x3 mat;
    xMat4x3 oldmat;
    xVec3 oldvel;
    xRot oldrot;
    xRot drot;
    xRot rot; ///< with Euler mode the axis holds yaw, pitch, roll
    xVec3 dvel;
    xVec3 vel;
    uint32_t mode;
    xVec3 dpos;
    xMat4x3 accumRelMat;

    xVec3* setDpos() { return &dpos; }
};

/// A force effect: while active, its callback runs in every update.
struct xFFX {
    uint32_t flags; ///< 0x1 active
    void (*doEffect)(xEnt* ent, xScene* scene, float dt, void* fdata);
    void* fdata;
    xFFX* next;
};

enum RagdollState : int { RAGDOLL_OFF = 0, RAGDOLL_ON = 1, RAGDOLL_TRANSITION_ON = 2, RAGDOLL_TRANSITION_OFF = 3 };

/// The values the `ent` trace shows, as last shown.
struct xEntTraced {
    bool shown;
    uint8_t collType, chkby, penby, pflags;
    bool frame;
    int layer;
};

class xEnt : public xEffectAttachIntf {
public:
    ~xEnt() override;

    World::xOGModel* GetAttachModel() override { return ogModel; }
    const xMat4x3* GetAttachMat() override { return GetMat(); }
    const xVec3* GetAttachDPos() override;
    const xVec3* GetSoundPosition() const override;
    const SurfaceGamePlay* GetSurface() const override { return nullptr; }

    /// The collision layer the physics code gives the entity's bodies when the scene creates them.
    virtual int GetSceneInitCollisionFilter();
    virtual void AnimationSoundCB(void*) {}
    /// The model matrix (null without a model).
    virtual xMat4x3* GetMat();
    virtual const xVec3* GetDPos() { return nullptr; }
    virtual void SetInRagdoll(float blendIn, RagdollCallbackListener* listener);
    virtual void SetOutOfRagdoll(float blendOut);
    virtual void SetInRagdollForDuration(float blendIn, float blendOutTime, float timeInRagdoll, RagdollCallbackListener* listener);
    virtual void UpdateRagdoll(float dt, JointTransformSpace space, bool applyInvBindMat);
    RagdollState GetRagdollState() const { return ragdollState; }

    /// The frame matrix: what passengers are placed by (null without a frame).
    xMat4x3* DriveGetCurMat() override;
    /// The frame's accumulated relative matrix becomes the identity.
    bool DrivePrep(World::xOGEntity* driver) override;
    /// Links the passenger by this entity's frame matrix; an entity without a frame takes none.
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    void DriveDetach() override;
    /// Unlinks one passenger.
    void DriveDetach(World::xOGEntity* passenger);
    bool DriveHasDirectDriverLink() override { return true; }
    /// Places the entity by its driver's new matrix `parent`, given the inverse driver matrices at
    /// link time (`relMat`) and at the last placement (`lastMat`) and its own matrix at link time.
    void DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* oldMat, bool rotate, bool yaw, float givenYaw,
                        float dt) override;
    zNeoDrivenLink* DriveGetDriver() override { return neoDriver; }
    void DriveSetDriver(zNeoDrivenLink* link) override { neoDriver = link; }

    bool IsVisible() const { return (flags & kEntVisible) != 0; }

    Zozu::xEntAsset* asset = nullptr;
    int storedCollisionLayer = eUnsetLayer;
    uint16_t idx = 0;
    uint16_t moreFlags = 0;
    uint8_t flags = 0;
    uint8_t miscflags = 0;
    uint8_t subType = 0;
    uint8_t pflags = 0;
    uint8_t isCulled = 0;
    uint8_t collisionEventReceived = 0;
    uint8_t num_ffx = 0;
    uint8_t collType = 0;
    uint8_t chkby = 0;
    uint8_t penby = 0;
    uint8_t collisionOn = 0;
    void (*update)(xEnt* ent, xScene* scene, float dt) = nullptr;
    void (*move)(xEnt* ent, xScene* scene, float dt, xEntFrame* frame) = nullptr;
    xEntFrame* frame = nullptr;
    void (*transl)(xEnt* ent, xVec3* dpos, xMat4x3* dmat) = nullptr;
    xFFX* ffx = nullptr;
    bool isDriving = false;
    zNeoDrivenLink* neoDriver = nullptr;
    const SurfaceGamePlay* pSurface = nullptr;
    xVec3 pRigidBodyPostScale{1.0f, 1.0f, 1.0f};
    xHavokPhysicsObject physicsObject;
    void* user_data = nullptr;
    RagdollState ragdollState = RAGDOLL_OFF;
    float ragdollTotalBlendInTime = -1.0f;
    float ragdollTotalBlendOutTime = -1.0f;
    float ragdollCurrentBlendTime = 0.0f;
    float ragdollStateOnTimeRemaining = -1.0f;
    RagdollCallbackListener* ragdollListener = nullptr;
    xEntTraced traced{};
    bool reportedNoFollow = false; ///< told once that physics moves it without a frame or model to follow with
};

/// Collision types.
constexpr uint8_t kCollNone = 0, kCollType1 = 1, kCollType2 = 2, kCollType4 = 4, kCollType16 = 16, kCollSimpleFlag = 32;

/// First initialisation from the record.
void xEntInit(xEnt* ent, Zozu::xEntAsset* asset);
/// The update callback and the parts of the entity's collision type (set before).
void xEntInitForType(xEnt* ent);
/// After the scene has loaded: surface, and physics when the entity collides and is visible.
void xEntSetup(xEnt* ent);
/// Back to the record's position and orientation.
void xEntReset(xEnt* ent);
/// Back to a position and Euler angles (yaw, pitch, roll).
void xEntReset(xEnt* ent, const xVec3& pos, const xVec3& ang);
/// Re-reads the record after a live edit and initialises again.
void xEntDebugReset(xEnt* ent);
/// Writes two bits: enabled, visible.
void xEntSave(xEnt* ent, xSerial* s);
/// Reads the two bits; both are consumed even without an entity.
void xEntLoad(xEnt* ent, xSerial* s);
/// Sets the visible flag and, unless its room has switched it off, shows the model.
void xEntShow(xEnt* ent);
/// Clears the visible flag and hides the model.
void xEntHide(xEnt* ent);
/// Centre of the entity's collision box.
void xEntGetCenterFromAABB(const xEnt* ent, xVec3& center);
/// The user flags of the state the model's first playback layer is in.
uint32_t xEntGetAnimFlags(const xEnt* ent);
/// The record's position and Euler angles as vectors.
xVec3 xEntAssetPos(const Zozu::xEntAsset* asset);
xVec3 xEntAssetAngles(const Zozu::xEntAsset* asset);

/// Creates or resets the entity's physics from its model's collision data, on the layer of
/// GetSceneInitCollisionFilter, and adds it to the physics world.
/// Each body of an entity with mass gets its contact listener (hit and ripple intervals 0.25 s).
void AddToHavokSimWorld(xEnt* ent);
/// Takes the physics system out of the world when it has one, and cleans the physics object.
void xEntRemovePhysics(xEnt* ent);

/// The `ent` trace line, always (after init, set-up and reset).
void xEntTrace(xEnt* ent);
/// The `ent` trace line when a value it shows has changed since it was last shown.
void xEntTraceChange(xEnt* ent);
