#pragma once
// An NPC's body: a game entity with the NPC's model and animation player, its frame, a drive record
// for riding platforms and its collision (a character proxy, a fixed body or none), attached to its
// NPC as one of its components. Life, collision and events here and in zNPCEntityCollision.cpp;
// the per-frame movement in zNPCEntityUpdate.cpp, the model's transform in zNPCEntityRender.cpp.

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntDrive.h"
#include "Engine/Game/zNPCBodySettings.h"
#include "Engine/Game/zNPCBound.h"
#include "Engine/Game/zNPCComponent.h"

namespace PhysicsKit {
class PhysicsCharacterProxy;
class PhysicsPhantom;
class PhysicsShape;
} // namespace PhysicsKit
namespace Zozu {
struct NPCAsset;
}
namespace World {
struct ModelInstanceAsset;
}
class zNPCBase;
class zNPCCollisionListener;
class zNPCType;
struct xAnimTable;
struct xAnimVFX_Effect;

/// What an NPC class may give its body before it is attached.
struct zNPCEntityParams {
    /// Run by the animation player before and after it builds bone matrices, the NPC first.
    void (*beforeAnimMatricesFn)(zNPCBase* npc, xAnimPlay* play, xQuat* quat, xVec3* scale, xVec3* tran, int count) = nullptr;
    void (*afterAnimMatricesFn)(zNPCBase* npc, xAnimPlay* play, Math::Matrix43* joints, xQuat* q, xVec3* s, xVec3* t, int count) = nullptr;
    World::ModelInstanceAsset* modelInstAsset = nullptr; ///< overrides the character's model
    xAnimTable* animTable = nullptr;                     ///< used only with modelInstAsset
    uint8_t collisionChkBy = 0;
    uint8_t collisionPenBy = 0;
};

/// Event ids the body answers.
constexpr unsigned int kNPCEventShow = 0x27858BA2;
constexpr unsigned int kNPCEventHide = 0xAE72E9E5;
constexpr unsigned int kNPCEventSetIdleAnimNum = 0xD73685DF;
constexpr unsigned int kNPCEventQueryAnimEnd = 0x9443AB92;
constexpr unsigned int kNPCEventAnimEnd = 0x8F751D76; ///< "Anim End"

/// An NPC's body (type index 48).
class zNPCEntity : public xEnt, public zNPCComponent {
public:
    static constexpr int kMaxCollisionListeners = 4;
    /// Squared distance within which a player keeps a resting body's proxy stepping.
    static constexpr float kProxyWakeDistanceSq = 2500.0f;

    /// A body is made as an NPC entity whatever the type of its NPC's handle.
    zNPCEntity() { typeID = kNPCEntityTypeIndex; }
    ~zNPCEntity() override;

    /// Kept only while the body has no owner (before attach).
    virtual void SetParameters(zNPCEntityParams* params);
    xMat4x3* GetMat() override;
    const xVec3* GetDPos() override;

    /// Component life: attach builds model, frame and drive record and resets; detach writes the
    /// state for the next spawn into `status` and gives everything back.
    void Attached(const zNPCStatus* status) override;
    void Detached(zNPCStatus* status) override;
    void Reset(const zNPCStatus* status) override;
    void AllAttached() override {}
    void PreUpdate(float dt) override;
    void PostUpdate(float dt) override;
    void Paused() override;
    void Resumed() override;
    /// The show, hide, "Set Idle Anim Num" and "Query Anim End" events; 1 when handled.
    int SystemEvent(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) override;

    /// Builds the collision the template asks for.
    void EnableCollision();
    /// Takes collision out of the world and hides the model: the reverse of activation.
    void DisableCollision();
    /// Takes phantom, proxy and physics system out of the world, leaving the body without collision.
    void RemoveCollision();
    /// At most four listeners; each also goes on the proxy once it exists.
    void RegisterCollisionListener(zNPCCollisionListener* listener);
    /// Clears the slot that holds the listener (and its NPC) and takes it off the proxy; nothing for
    /// one not registered. Safe from inside the proxy's callbacks.
    void UnregisterCollisionListener(zNPCCollisionListener* listener);
    /// Puts the proxy's phantom on collision layer `layer` and re-filters it (a change of layer is
    /// traced as `npc 0xUID layer L`); nothing without a phantom.
    void SetPhantomLayer(int layer);
    /// Starts a transition to the table's state `stateID`; nothing for a state the table lacks.
    void SetAnimState(uint32_t stateID, float blendTime, float destinationTime, const char* name);
    /// Places the frame (and its previous matrix) at `mat`, at rest; the proxy stays where it is.
    void Teleport(const xMat4x3& mat);
    void GetAABBCenter(xVec3& out) const;

    /// Moves the body by its frame velocity (and root motion), respectively by root motion only.
    void UpdateWithVelocity(float dt);
    void UpdateWithTeleport(float dt);
    /// Pushes the body's transform to its graphics model.
    void UpdateRender() override;
    /// The same without render customizers, for drawing swarm members.
    void RenderModelInstance();

    /// The entity's event callback: everything goes to the owner's SystemEvent.
    static void EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    static void NPCBeforeAnimMatrices(xAnimPlay* play, xQuat* quat, xVec3* scale, xVec3* tran, int count);
    static void NPCAfterAnimMatrices(xAnimPlay* play, Math::Matrix43* joints, xQuat* q, xVec3* s, xVec3* t, int count);

    const xVec3* GetPosition() const { return frame ? &frame->mat.pos : nullptr; }
    const xVec3* GetVelocity() const { return frame ? &frame->vel : nullptr; }
    PhysicsKit::PhysicsCharacterProxy* GetCharacterProxy() const { return pCharacterProxy; }
    PhysicsKit::PhysicsPhantom* GetPhantomObject() const { return pPhantomObject; }

    xMat3x3 modelOnlyMat{};
    zNPCBound npcBound;
    xVec3 modelScale{1.0f, 1.0f, 1.0f};
    float shadowRadius = 0.0f;
    float scalePhysDisp = 1.0f;
    bool entityPosUpdated = false;
    const zNPCType* type = nullptr;
    zNPCEntityParams* parameters = nullptr;
    World::ModelInstanceAsset* modelInstanceAsset = nullptr;
    zNPCCollisionListener* collisionListeners[kMaxCollisionListeners] = {};
    xEntDrive* npcDrive = nullptr;
    PhysicsKit::PhysicsPhantom* pPhantomObject = nullptr;
    PhysicsKit::PhysicsCharacterProxy* pCharacterProxy = nullptr;
    xAnimVFX_Effect* currVFX = nullptr;
    xAnimTable* instanceAnimTable = nullptr;
    uint32_t idleNumber = 0;
    bool queryAnimEndSet = false;
    xVec3 lastFrameAnimPhysTrans{0.0f, 0.0f, 0.0f};
    float lastFrameAnimPhysYaw = 0.0f;
    xQuat lastFrameAnimPhysQuat{{0.0f, 0.0f, 0.0f}, 1.0f};
    bool enabled = false;
    bool visible = false;
    bool modelOnlyMatSet = false;
    bool floorCollision = false;
    xVec3 floorVelocity{0.0f, 0.0f, 0.0f};
    eNPCEntityCollType collisionType = eNPCEntityCollType_None;
    /// The NPC's record and its template's body settings, taken at attach.
    Zozu::NPCAsset* npcAsset = nullptr;
    zNPCBodySettings bodySettings;

private:
    /// Samples the current animation's root motion since the last sample: a world translation and
    /// a yaw (the rotation track is only remembered).
    void EvalAnimPhysics(xVec3& translation, float& yaw);
    /// Turns the frame's heading by the root motion's yaw.
    void ApplyAnimYaw(float yaw);
    void UpdateCharacterProxy(xVec3 velocity, float dt);
    void MoveWithoutCollision(float dt);
    /// The model's matrix as the render model's root, through `customize` when asked.
    void PushRootTransform(bool customize);
    void BuildCharacterProxy(PhysicsKit::PhysicsShape* shape);
    void BuildFixedBody(PhysicsKit::PhysicsShape* shape);
    PhysicsKit::PhysicsShape* MakeShape() const;
    void ShowModel();
    void HideModel();
    void FindModelAndTable();

    zNPCEntity* nextWithModel_ = nullptr; ///< in the model updater's list of bodies
    zNPCEntity* prevWithModel_ = nullptr;
    friend class zNPCEntity_ModelUpdater;
};
