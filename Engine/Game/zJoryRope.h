#pragma once
// The boy's rope: at a ledge the boy lowers a rope over the edge and holds its end; the old man below
// climbs it while the boy hauls him up. The device keeps what both characters' actions read and write
// of it: the rope's lengths and points, who holds it and who hangs on it, the boy's pull, and the
// short spell after a release in which it offers nothing.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class zJoryPlayer;
class zLedge;
class zOsricPlayer;

/// The rope's use icon.
// Waits for Text, UI widgets and HUD: the in-world icon (zInWorldIcon: its images, fade and drawing);
// until then the icon keeps the reference name hash of the image it would show.
struct zJoryRopeIcon {
    /// The image registered under the reference name hash becomes the icon's image.
    void SwapIcon(uint32_t nameHash) { imageNameHash = nameHash; }
    uint32_t imageNameHash = 0;
};

// Waits for Interactive devices: the rope itself (its record, the simulated rope and its drawing, the
// hand bone it measures from, its triggers and context offers, its own events); until then the device
// pays the rope out while the boy holds it, counts its inactive spell down, and attaches and releases
// the old man.
class zJoryRope : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 30;
    /// The rope hears the old man take hold.
    static constexpr uint32_t kEventOsricAttached = 0xD8DA9C68;
    /// Units of rope paid out per second while the boy holds it.
    static constexpr float kPayOutSpeed = 20.0f;
    /// Seconds after a release during which the rope cannot be caught.
    static constexpr float kInactiveAfterRelease = 0.5f;

    zJoryRope() { type = kInteractionType; }
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    /// Pays the rope out while the boy holds it; counts the inactive spell down.
    void TimeStep(float dt) override;
    /// The package of the character's clips for this rope, or null.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// The boy faces the ledge: the rope's start direction.
    void GetStartDirection(zPlayer* p, xVec3& out) override;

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

    zJoryRopeIcon icon;
    bool iconEnabled = true;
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
    zSoundAsset soundMove;
    bool wasPulling = false;
    bool isPulling = false;
};
