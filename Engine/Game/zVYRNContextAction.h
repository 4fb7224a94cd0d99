#pragma once
// A player's context actions: what the player's actions and the devices near it offer each frame
// (navigation, activity and presence), of which the highest offer of each kind wins. This is the
// collection alone; the icons, gestures and button prompts wait for the context action screens.

#include <cstdint>

class zInteractionVYRN;
class zPlayer;

/// The three kinds of context action; each kind has its own winner.
enum eContextActionKind : int { eContextKind_Navigation = 0, eContextKind_Activity = 1, eContextKind_Presence = 2, eContextKind_Count = 3 };

class zVyrnContextActionManager {
public:
    /// Scene initialisation, reset and exit: nothing is offered and nothing is chosen.
    void SceneSetup() { Clear(); }
    void SceneReset() { Clear(); }
    void SceneExit() { Clear(); }
    /// Offers a context action of a kind with the device that answers it (null for the player's own).
    /// The value is also the priority: the highest value offered in a collection wins its kind.
    void Offer(eContextActionKind kind, int contextID, zInteractionVYRN* interaction);
    /// Closes the collection: the best offer of each kind becomes that kind's choice.
    void CollectionEnd(zPlayer* player);
    /// Opens the next collection: the offers start afresh; the choices stay until the next close.
    void CollectionBegin();
    /// The device of the kind's choice, or null.
    zInteractionVYRN* GetChosen(eContextActionKind kind) const { return chosen[kind].interaction; }
    /// The context action id of the kind's choice, or -1 when none was offered.
    int GetChosenID(eContextActionKind kind) const { return chosen[kind].contextID; }

    bool contextActionTriggered = false; ///< a context action started this frame

private:
    struct Offered {
        int contextID = -1;
        zInteractionVYRN* interaction = nullptr;
    };
    void Clear();

    Offered offered[eContextKind_Count];
    Offered chosen[eContextKind_Count];
};
