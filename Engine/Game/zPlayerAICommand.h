#pragma once
// A level command for the companion: when a person's character named by the command enters its
// zone, the command becomes the active command of one character's companion AI, which then picks
// the first of its prioritised action sets whose conditions hold and executes its actions.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zTriggerObservers.h"
#include "Engine/Schema/PlayerAICommand.h"

#include <cstdint>

class zCommonPlayer;
struct CommandActionSet;

class zPlayerAICommand : public World::xOGEntity {
public:
    /// Once per scene after all objects exist: who triggers it, who receives it, its zone and its
    /// sets (sorted by descending priority, equal priorities in record order).
    void Setup();
    /// "Enter Any" by a person's character whose bit is in `triggeredBy` hands the command to the
    /// receiver's companion AI; every other event is ignored.
    void ZoneCallback(unsigned int event, xBase* who);
    /// The first set that holds becomes the active one, its first action executed when it is new;
    /// true when the active set changed.
    bool ChooseSet();
    /// The active set's next action, or its idle action past the last.
    void Advance();

    const Zozu::PlayerAICommand* asset = nullptr;
    uint32_t triggeredBy = 0; ///< bit (1 << ePlayerName) per character that triggers it
    uint32_t sendTo = 0;      ///< the receiver's bit, 0 for nobody
    xEnt* zone = nullptr;
    zTriggerObserver observer{};
    zCommonPlayer* thePlayer = nullptr;
    int32_t actionSetCount = 0;
    int32_t activeSet = -1;
    CommandActionSet** actionSets = nullptr;
};

/// The object as a companion command; null when it is none.
zPlayerAICommand* zPlayerAICommandOf(xBase* object);
/// The scene set-up of type 166.
void zPlayerAICommand_Setup(xBase* object);
