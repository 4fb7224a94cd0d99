#pragma once
// The player location connector: a scene object that, on "Move to Player Location", puts each of
// its widgets (scene entities) at the position of one player or character, each offset by the
// position of its own record. Its widget list is found at scene begin and let go at scene end.

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class xEnt;
namespace Zozu {
struct Player_Location_Ent_Connector;
}

class zPlayerLocationEntConnector : public World::xOGEntity {
public:
    /// Finds the widgets and the character whose position they take.
    void Setup();
    void HandleEvent(xBase* from, uint32_t eventId, const Zozu::EventAny* params);

    const Zozu::Player_Location_Ent_Connector* asset = nullptr;
    int32_t numWidgets = 0;
    xEnt** ents = nullptr;     ///< numWidgets entries, null where no entity was found; none outside a scene
    xEnt* attachEnt = nullptr; ///< the player, or the NPC's entity; none when the uid names neither

private:
    void FreeWidgets();
    void MoveToPlayerLocation();
};

void zPlayerLocationEntConnectorEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
