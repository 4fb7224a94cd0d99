#pragma once
// The boy's rope: at a ledge the boy lowers a rope over the edge and holds its end; the old man below
// climbs it while the boy hauls him up. The device keeps what both characters' actions read and write
// of it: the rope's lengths and points, who holds it and who hangs on it, the boy's pull, and the
// short spell after a release in which it offers nothing.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zTriggerObservers.h"
#include "Engine/Schema/ImmediateVertex.h"

#include <cstdint>

class xEnt;
class zJoryPlayer;
class zLedge;
class zOsricPlayer;

namespace World {
class ImmediatePrototypeEntity;
}

namespace Zozu {
struct zJoryRopeAsset;
}

class zJoryRope : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 30;
    /// The rope hears the old man take hold.
    static constexpr uint32_t kEventOsricAttached = 0xD8DA9C68;
    /// Units of rope paid out per second while the boy holds it.
    static constexpr float kPayOutSpeed = 20.0f;
    /// Seconds after a release during which the rope cannot be caught.
    static constexpr float kInactiveAfterRelease = 0.5f;
    /// The longest rope, and the ray that measures it straight down from the ledge.
    static constexpr float kMaxRopeLength = 20.0f;
    /// The old man is shaken off once the rope's path to him grows past this share of its length
    /// when he took hold.
    static constexpr float kShakeOffRatio = 1.1f;
    /// The boy starts within this height of the ledge point and this far from it horizontally.
    static constexpr float kStartMaxDy = 0.2f;
    static constexpr float kStartMaxDistance = 3.0f;
    /// The boy's hand bone, where the rope leaves him.
    static constexpr int kHandBone = 35;
    /// The ledge named by the event's first eight bytes becomes the rope's.
    static constexpr uint32_t kEventSetLedge = 0x30ED049B;
    /// Half the width of each of the two crossed quads the rope is drawn with.
    static constexpr float kDrawHalfWidth = 0.04f;

    /// The rope's length from the ray down the ledge: 20 × the hit fraction, 20 without a hit or when
    /// that comes out below 1.
    static float RopeLengthFromHit(bool hit, float fraction);
    /// Whether a player at `at` may take the rope at ledge point `p` whose outward side is `n`.
    static bool LedgeInReach(const xVec3& at, const xVec3& p, const xVec3& n);

    zJoryRope() { type = kInteractionType; }
    /// Takes the record, its links and sounds, and finds the drawing prototype.
    void Init(const Zozu::zJoryRopeAsset* record);
    /// Finds the ledge, the animations and the triggers (and watches both triggers when both exist),
    /// and places the icon.
    void Setup() override;
    /// Nobody in either trigger, the rope in, the icon back, the sounds stopped.
    void Reset() override;
    /// "Debug Reset" and "SetLedge", then the icon device's events.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Offers the boy the rope while bit 0 of the record's flags is set.
    void ContextCheckForActivity(zPlayer* player) override;
    /// The boy's picture over the ledge's centre.
    void SetupIcons() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    /// The icon, and the inactive spell counted down.
    void TimeStep(float dt) override;
    /// The boy at the ledge, in an idle, walking or running action, without a rope yet.
    bool CanStart(zPlayer* player) override;
    /// Measures the rope down from the ledge and starts lowering it.
    void Start(zPlayer* player) override;
    void Stop(zPlayer* player) override;
    /// Lowers the rope at 20 units a second while the boy holds it, hangs it over the ledge, and pulls
    /// the old man into his hanging pose, or shakes him off when pulled too far.
    void Update(float dt) override;
    /// 0.6 back from the ledge point nearest the player.
    void GetStartPosition(zPlayer* p, xVec3& out) override;
    /// The package of the character's clips for this rope, or null.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// The boy faces the ledge: the horizontal direction to its nearest point.
    void GetStartDirection(zPlayer* p, xVec3& out) override;
    /// The triggers' watchers: "EnterAny" and "ExitAny" of the old man, and of the boy.
    void OsricTriggerHandler(unsigned int event, xBase* who);
    void JoryTriggerHandler(unsigned int event, xBase* who);
    /// One rope segment as two crossed quads facing the camera's right (or up) axis.
    void DrawRope(const xVec3& a, const xVec3& b) const;
    /// The eight corners of the two quads of segment a–b with the camera axes `right` and `up`.
    static void RopeQuads(const xVec3& a, const xVec3& b, const xVec3& right, const xVec3& up, Zozu::ImmediateVertex out[8]);

    /// The old man takes hold: the rope hears of it and its use icon hides.
    void AttachOsric(zOsricPlayer* osric);
    /// The old man hanging on the rope lets go: the rope rests for kInactiveAfterRelease seconds,
    /// his climb hears that it was released from outside, and the use icon shows again. Nothing
    /// when nobody hangs on it.
    void ReleaseOsric();
    /// Paid out to its full length; a rope of no length never is.
    bool FullyLowered() const;
    /// Not resting after a release.
    bool Idle() const;
    /// The rope's path from the boy's hand to the old man is `path` this frame: the first frame after
    /// he took hold measures it; true when it has grown past kShakeOffRatio of that (never with
    /// `osricAlwaysHoldOn`).
    bool OsricPulledTooFar(float path);

    const Zozu::zJoryRopeAsset* asset = nullptr;
    bool osricJustAttached = false;
    zJoryPlayer* joryPlayer = nullptr;   ///< the boy while he holds the rope
    zOsricPlayer* osricPlayer = nullptr; ///< the old man while he hangs on it
    zLedge* ledge = nullptr;             ///< the ledge the rope runs over, or null
    zAnimPackage* joryAnim = nullptr;
    zAnimPackage* osricAnim = nullptr;
    float ropeLengthTotal = 0.0f;
    float ropeLengthCurrent = 0.0f;
    xVec3 ropeLedgePivotPoint{0.0f, 0.0f, 0.0f};
    xVec3 ropeEnd{0.0f, 0.0f, 0.0f};
    xVec3 startDirection{0.0f, 0.0f, 1.0f};
    float joryDistToLedge = 0.0f;
    float osricDistToJory = -1.0f; ///< rope between the boy and the old man; -1 while nobody hangs on it
    bool osricLedgeUp = false;
    float timerInactive = 0.0f;
    bool joryReachedLedge = false;
    World::ImmediatePrototypeEntity* hoseIM = nullptr;
    xEnt* osricTrigger = nullptr;
    xEnt* joryTrigger = nullptr;
    zTriggerObserver osricTriggerObserver{};
    zTriggerObserver joryTriggerObserver{};
    bool osricInTrigger = false; ///< the old man stands in his trigger
    bool joryInTrigger = false;  ///< the boy stands in his
    zSoundAsset soundLower;
    zSoundAsset soundMove;
    bool wasPulling = false;
    bool isPulling = false;
    bool osricAlwaysHoldOn = false; ///< the old man is never shaken off

private:
    /// The ledge point nearest `at` and the ledge's outward side there; false without a ledge
    /// (reported once).
    bool LedgePoint(const xVec3& at, xVec3& point, xVec3& side);
    /// Hangs the rest of the rope below the pivot, or from it the old man.
    void Hang(float rest);
    /// The record's ledge, or null (reported).
    zLedge* FindLedge() const;
    void StopSounds();
    bool reportedNoLedge = false;
};
