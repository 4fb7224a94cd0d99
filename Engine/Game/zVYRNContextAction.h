#pragma once
// A player's context actions: each frame the player's actions and the devices near it ask for
// candidate slots (navigation, activity or presence) from a pool of 16, and get one only when the
// matching button or gesture was given and no enemy that blocks interactions is near. When the
// collection closes, the highest context action of each kind wins. The manager also keeps the HUD's
// prompt: the HUD hears of a prompt only when it changes.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVYRNContextActionGesture.h"

#include <cstdint>

class zInteractionVYRN;
class zPlayer;

/// The kinds of context action, each with its own winner.
enum eContextActionKind : uint8_t { eContextKind_Navigation = 0, eContextKind_Activity = 1, eContextKind_Presence = 2, eContextKind_Count = 3 };

/// A candidate's volume test: none, or the player inside the sphere of the volume.
enum eContextVolumeType : uint8_t { eContextVolume_None = 0, eContextVolume_Sphere = 1 };

/// One candidate of a frame.
struct zVyrnContextAction {
    struct Volume {
        xVec3 pos;
        struct {
            float radius;
        } sphere;
        struct {
            float x, y, z;
        } aabb, obb;
    };

    uint8_t volumeType;     ///< eContextVolume_Sphere: counts only with the player in the sphere
    uint8_t actionType;     ///< eContextActionKind
    uint8_t uniqueActionId; ///< Zozu::eContextActionID
    zInteractionVYRN* vyrnInteraction; ///< the device that offers the action, or null
    void* userData;                    ///< for the offering code
    Volume volume;
};

class zVyrnContextActionManager {
public:
    static constexpr int32_t kPoolSize = 16;

    /// Scene initialisation: the pool (from the main heap) and the gesture map (defaults, then the
    /// scene's gesture tables).
    void SceneSetup();
    /// Scene start: no candidates, no winners, no prompt shown.
    void SceneReset();
    /// Scene exit: the pool goes back to the heap.
    void SceneExit();

    /// Opens a frame's collection: no candidates, no winners.
    void CollectionBegin();
    /// Closes it: per kind, the counting candidate with the highest context action wins (the
    /// earlier one on a tie); a candidate with a sphere counts only with the player inside it.
    void CollectionEnd(zPlayer* player);

    /// A navigation candidate for context action `id`, or null: the navigation button or the
    /// action's gesture must have been given this frame, and (but for the jump) no blocking enemy be
    /// near.
    zVyrnContextAction* GetFreeNavigation(zPlayer* player, uint8_t id);
    /// The same with the activity button, without the jump's exception.
    zVyrnContextAction* GetFreeActivity(zPlayer* player, uint8_t id);
    /// A device's offer of activity `id`: shows its prompt, then takes an activity candidate (as
    /// `GetFreeActivity`) naming `device`; null when the activity was not asked for.
    zVyrnContextAction* OfferActivity(zPlayer* player, uint8_t id, zInteractionVYRN* device);
    /// A presence candidate (no button; its id left 0 for the caller), or null with a blocking
    /// enemy near.
    zVyrnContextAction* GetFreePresence(zPlayer* player);

    /// Whether the kind has a winner and it is context action `id`.
    bool IsNavigation(uint8_t id) const { return WinnerIs(eContextKind_Navigation, id); }
    bool IsActivity(uint8_t id) const { return WinnerIs(eContextKind_Activity, id); }
    bool IsPresence(uint8_t id) const { return WinnerIs(eContextKind_Presence, id); }
    /// The device of the kind's winner, null without a winner.
    zInteractionVYRN* IsInteractionNavigation() const { return WinnerDevice(eContextKind_Navigation); }
    zInteractionVYRN* IsInteractionActivity() const { return WinnerDevice(eContextKind_Activity); }
    zInteractionVYRN* IsInteractionPresence() const { return WinnerDevice(eContextKind_Presence); }

    /// A check shows the prompt of context action `id` for a person's player: the HUD hears "Set
    /// Context Action" when the prompt changes, and the icon over the player shows it.
    void DisplayContextActionText(uint8_t id, zPlayer* player);
    /// The end of the checks: when no prompt was shown this frame, a prompt still on the HUD is
    /// withdrawn (once).
    void EndContextCheck(zPlayer* player);

    bool contextActionTriggered = false; ///< a prompt was shown (or withdrawn) this frame
    zVyrnContextAction* actionPool = nullptr;
    int32_t actionPoolTotal = 0; ///< candidates handed out since the collection opened
    int32_t highestIdxPerType[eContextKind_Count] = {-1, -1, -1}; ///< pool index of each kind's winner, -1: none
    Zozu::eContextActionID lastHudAction = Zozu::eContextActionID_None;

private:
    /// The next pool entry, cleared and given the kind and id; null when the pool is used up.
    zVyrnContextAction* Fresh(eContextActionKind kind, uint8_t id);
    bool WinnerIs(eContextActionKind kind, uint8_t id) const;
    zInteractionVYRN* WinnerDevice(eContextActionKind kind) const;
    void ClearWinners();
    /// Traces each kind whose winning context action differs from the last collection's.
    void TraceWinners(const zPlayer* player);

    int32_t tracedWinner[eContextKind_Count] = {-1, -1, -1}; ///< context action the trace last showed per kind
};
