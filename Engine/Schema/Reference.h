#pragma once
// Reference records: player-location connectors, references, string references and function
// generators.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/RecordMembers.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct Player_Location_Ent_Connector {
    /// Makes the connector; its widgets are found at scene begin.
    static World::Entity* Create(World::EntityHandleBase* handle, Player_Location_Ent_Connector* record);

    xBaseAsset base;
    ArrayMember Widgets; ///< uids of the entities placed
    uid Player;          ///< the object whose position they take
    uint8_t DromoHack;
    uint8_t pad1[3];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(Player_Location_Ent_Connector, Widgets), sizeof(uid), nullptr, "Widgets.data") &&
               LinkAsset::Fix(fixup, at + offsetof(Player_Location_Ent_Connector, EventLinksNew));
    }
};
static_assert(sizeof(Player_Location_Ent_Connector) == 48 && offsetof(Player_Location_Ent_Connector, Widgets) == 16 &&
              offsetof(Player_Location_Ent_Connector, Player) == 24 && offsetof(Player_Location_Ent_Connector, DromoHack) == 32 &&
              offsetof(Player_Location_Ent_Connector, EventLinksNew) == 36);

struct Reference {
    /// Makes the reference object: empty, its links never fire.
    static World::Entity* Create(World::EntityHandleBase* handle, Reference* asset);

    xBaseAsset base;
    uint8_t values[8];
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Reference, EventLinksNew)); }
};
static_assert(sizeof(Reference) == 32 && offsetof(Reference, EventLinksNew) == 24);

struct StringReference {
    /// Makes the object that carries the string id.
    static World::Entity* Create(World::EntityHandleBase* handle, StringReference* record);

    xBaseAsset base;
    BE<uint32_t> text; ///< the string's id in the string tables
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(StringReference, EventLinksNew));
    }
};
static_assert(sizeof(StringReference) == 32 && offsetof(StringReference, text) == 16 && offsetof(StringReference, EventLinksNew) == 20);

struct Function_Generator {
    /// Makes the generator, stopped.
    static World::Entity* Create(World::EntityHandleBase* handle, Function_Generator* record);

    xBaseAsset base;
    BE<float> startCycleWidth; ///< period in seconds at time 0
    BE<float> middleCycleWidth;
    BE<float> endCycleWidth;
    BE<float> startPulseWidth; ///< high duration in seconds at time 0
    BE<float> middlePulseWidth;
    BE<float> endPulseWidth;
    BE<float> middleTime; ///< seconds after the start
    BE<float> endTime;
    uint8_t middleEnabled;
    uint8_t endEnabled; ///< the end key is used and ends the run
    uint8_t pad1;
    uint8_t pad2;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(Function_Generator, EventLinksNew));
    }
};
static_assert(sizeof(Function_Generator) == 64 && offsetof(Function_Generator, middleTime) == 40 &&
              offsetof(Function_Generator, middleEnabled) == 48 && offsetof(Function_Generator, EventLinksNew) == 52);

} // namespace Zozu
