#pragma once
// A checkpoint: where the party restarts after death or a reload. Entering its trigger activates it;
// the active checkpoint is saved with the game and used by every scene reset to put the players back
// at its markers. Without one, a reset puts every player back at its placed start.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LevelObjects.h"
#include "Engine/Schema/LinkAsset.h"

#include <cstdint>

class xSerial;
class zDirection;
struct zScene;

/// Type index of checkpoints.
constexpr uint32_t kCheckpointTypeIndex = 233;
/// Restart markers a checkpoint places: one per player; further markers are ignored with a report.
constexpr int kCheckpointMaxPositions = 4;

/// Checkpoint events.
constexpr unsigned int kEventCheckpointActivate = 0xBD08709F;
constexpr unsigned int kEventEnterAny = 0x8A812DD8;
/// Carries a reverb preset; accepted without effect.
constexpr unsigned int kEventCheckpointReverb = 0x2D2C129F;

class zCheckpoint : public World::xOGEntity {
public:
    /// A checkpoint that goes with its scene stops being the active one.
    ~zCheckpoint() override;
    /// Base, links and callback from the record; resolves the trigger and the markers, and rewires
    /// the trigger so that "Enter Any" activates this checkpoint.
    void Init(const Zozu::zCheckpointAsset* record);
    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
    /// Makes this the active checkpoint unless one with a higher index is active (then only when
    /// forced); requests an autosave at a save point; sets each player's floor position at its marker.
    void Activate(bool force);
    /// Type 1: the mission start.
    bool IsMissionStart() const;
    /// The active checkpoint's id as a signed 64-bit number, 0 when none.
    static void Save(xSerial* s);
    /// Forgets the active checkpoint, then activates the saved one, else the last mission start.
    static void SceneInit(zScene* scene);
    /// Puts the players back: at the active checkpoint, else at their placed starts; then fades in
    /// and hides the HUD.
    static void SceneReset(zScene* scene);
    /// Puts the players (and the flying house) back at the active checkpoint.
    static void Reset(zScene* scene);

    /// The active checkpoint, or null.
    static zCheckpoint* currentActivePtr;

    const Zozu::zCheckpointAsset* asset = nullptr;
    xBase* trigger = nullptr;
    /// One per marker kept (at most kCheckpointMaxPositions), null where an id does not resolve.
    zDirection* positions[kCheckpointMaxPositions] = {};
    int positionCount = 0;
    /// The run-time link that replaces the trigger's own links.
    Zozu::LinkAssetBaseNew triggerLinkNew{};
    Zozu::LinkAsset triggerLinkNewAsset{};
};
