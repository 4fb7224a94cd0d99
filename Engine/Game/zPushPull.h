#pragma once
// The push/pull device: a placed entity (its object) that the old man and the boy slide along the
// object's own X and Z axes, or turn about its vertical axis, by pushing against it from spots on a
// ring around its footprint. The device keeps who holds which spot, turns each holder's stick into
// a push in the object's frame, moves the object within its record's limits (keyframing its body and
// carrying its riders), stops everybody at the end of its travel and kicks up dust at the leading
// face.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Schema/TraversalPointRecords.h"

class xEnt;
namespace FX {
struct zFXSpawn;
}

class zPushPull : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 4;
    /// No more characters than a party has can hold one object.
    static constexpr int kMaxAttached = 4;
    /// Spots around one object; a footprint needing more is refused.
    static constexpr uint32_t kMaxAttachPoints = 1024;

    /// A spot to take hold of, in the object's frame.
    struct AttachPoint {
        xVec3 localPosition{0.0f, 0.0f, 0.0f};
        xVec3 localFacing{0.0f, 0.0f, 1.0f}; ///< the axis from the spot into the object
        bool occupied = false;
    };
    /// A character holding a spot; `localStickDir` is its stick in the object's frame, zero while
    /// the stick rests.
    struct AttachRecord {
        zPlayer* player = nullptr;
        int32_t attachPoint = -1;
        xVec3 localStickDir{0.0f, 0.0f, 0.0f};
    };
    struct TranslateData {
        float xMin, xMax, xCurr, zMin, zMax, zCurr, moveX, moveZ;
    };
    struct RotateData {
        float min, max, curr;
        xVec3 pushPullDir; ///< the local axis pushed along
        xVec3 pushPullArm; ///< the local axis of the lever arm
        int32_t tSum;      ///< net turning push in characters
    };

    zPushPull() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::zPushPullAsset* record);
    /// Finds the object and its body (without either the device is disabled), loads the limits and
    /// builds the ring of spots and the icon.
    void Setup() override;
    void Reset() override;
    /// The live asset-tweak path: the record again, the spots rebuilt, the object and device reset.
    void DebugReset();
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    bool CanStart(zPlayer* p) override;
    void ContextCheckForPresence(zPlayer* p) override;
    void Start(zPlayer* p) override;
    void Stop(zPlayer* p) override;
    /// The frame's movement, once however many holders call it.
    void Update(float dt) override;
    void TimeStep(float dt) override;
    void GetStartPosition(zPlayer* p, xVec3& out) override;
    void GetStartDirection(zPlayer* p, xVec3& out) override;
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    void SetAlive(bool on) { alive = on; }
    void SetVisible(bool show) override;
    /// The level's visibility groups switch the object.
    void SetBSPVisible(bool v);
    /// Keyframes the object's body to its frame over dt.
    void UpdateObjectRigidBody(float dt);
    /// The free spot on the face the first human holds that is nearest `pos`, or -1.
    int FindClosestAIAttachPoint(const xVec3* pos) const;

    /// The slot the player holds, or null.
    const AttachRecord* RecordOf(const zPlayer* p) const;
    /// The spot a slot holds, or null when its index names none.
    const AttachPoint* PointOf(const AttachRecord& record) const;
    bool Translates() const { return asset && asset->MovementType == 0; }
    /// Only objects for one or two characters show an icon.
    bool HasIcon() const { return CharactersNeeded == 1 || CharactersNeeded == 2; }
    /// The player's stick as one of the object's eight axis or diagonal directions, or zero.
    xVec3 FindStickDir(zPlayer* p, float dt);

    /// A world point, respectively direction, in the object's frame, and back.
    xVec3 ToLocal(const xVec3& world) const;
    xVec3 DirToLocal(const xVec3& world) const;
    xVec3 ToWorld(const xVec3& local) const;

    const Zozu::zPushPullAsset* asset = nullptr;
    xEnt* theObject = nullptr;
    xVec3 boundsLower{0.0f, 0.0f, 0.0f}; ///< the object's shape bounds in its own frame
    xVec3 boundsUpper{0.0f, 0.0f, 0.0f};
    bool coll = true, viss = true, visByBSP = true;
    zAnimPackage* osricAnims = nullptr;
    zAnimPackage* joryAnims = nullptr;
    uint32_t attachCount = 0;
    int32_t CharactersNeeded = 1; ///< slots in use in `attached`
    AttachRecord attached[kMaxAttached];
    uint32_t attachPointCount = 0;
    AttachPoint* attachPoints = nullptr;
    uint32_t attachPointCapacity = 0;
    bool updated = false, moving = false, iconsEnabled = true;
    TranslateData translate{};
    RotateData rotate{};
    float speed = 0.0f;
    zInWorldIcon iconOsricJory;
    FX::zFXSpawn* fxSpawnPtMiddle_Asset = nullptr;
    FX::zFXSpawn* fxSpawnPtSide_Asset = nullptr;
    xVec3 worldLeftVFX{0.0f, 0.0f, 0.0f}, worldMiddleVFX{0.0f, 0.0f, 0.0f}, worldRightVFX{0.0f, 0.0f, 0.0f};
    float VFXEmitTimer = 0.0f;
    bool reportedDriver = false; ///< a driven-by naming no live object has been reported

private:
    bool TakeRecord(const Zozu::zPushPullAsset* record);
    /// False (with a message) when the object or its body is missing or its footprint is unusable.
    bool LoadValuesFromAsset();
    bool SetupAttachPoints();
    int NearestFreePoint(const xVec3& local, const xVec3* sameFacing) const;
    bool CanStartTranslate(zPlayer* p);
    bool CanStartRotate(zPlayer* p);
    bool StandsInHeight(zPlayer* p, const xVec3& local) const;
    void StopEverybody();
    void UpdateMoveTranslate(float dt);
    void UpdateMoveRotate(float dt);
    void PlaceEffectPoints(bool xFace);
    void UpdateVFX(float dt);
    void SendToSelf(uint32_t event);
    void DrivenBy(xBase* sender, const Zozu::EventAny* parameters);
};

/// The push/pull whose object this entity is, or null.
zPushPull* zPushPullOfObject(const xEnt* object);
