#pragma once
// A group of companion commands that a zone cancels: when a person's character leaves the zone,
// every companion whose active command is one of the group's has no command any more.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zTriggerObservers.h"
#include "Engine/Schema/PlayerAICommand.h"

#include <cstdint>

class zPlayerAICommand;

class zPlayerAICommandGroup : public World::xOGEntity {
public:
    /// Once per scene after all objects exist: the zone and the commands of the listed ids.
    void Setup();
    /// "Exit Any" by a person's character cancels the group's commands in every companion.
    void ZoneCallback(unsigned int event, xBase* who);

    const Zozu::PlayerAICommandGroup* asset = nullptr;
    xEnt* zone = nullptr;
    int32_t commandCount = 0;
    zPlayerAICommand** commands = nullptr; ///< null where an id names no command
    zTriggerObserver observer{};
};

/// The scene set-up of type 167.
void zPlayerAICommandGroup_Setup(xBase* object);
