#pragma once
// A room of a level: a static model with its collision, and the group of the objects that live in
// it. Other objects raise and lower its visibility count; the room and its objects are on while the
// count is above 0.

#include "Engine/Game/zEnt.h"
#include "Engine/Schema/EntityRecords.h"

class xGroup;

constexpr uint32_t kBSPTypeIndex = 58;
/// `storedCollisionLayer` of a room with no layer stored.
constexpr int kNoStoredLayer = 32;

/// Room events.
constexpr unsigned int kEventBSPVisibilityIncrement = 0x6ED8C4AE;
constexpr unsigned int kEventBSPVisibilityDecrement = 0xBEEEA826;
constexpr unsigned int kEventBSPVisibilityClear = 0x2DE3146B;  ///< broadcast by scene reset and exit
constexpr unsigned int kEventBSPVisibilityUpdate = 0xD576CA21;

class xBSP : public zEnt {
public:
    ~xBSP() override;

    Zozu::BSP* BSPAsset() const { return reinterpret_cast<Zozu::BSP*>(asset); }

    uint8_t visibilityCount = 0;
    uint8_t prevVisibilityCount = 0;
    bool alwaysVisible = false;
    bool alwaysCollide = false;
    xGroup* referenceGroup = nullptr;
    /// The count and visibility the `ent` trace last showed.
    int tracedCount = -1;
    bool tracedOn = false;
};

void xBSPEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// Turns the room on or off by its counts.
void xBSPUpdateVisibility(xBSP* bsp);
/// Switches every member of the group, and of the groups in it, on or off.
void xBSPUpdateVisibilityRefGroup(xBSP* bsp, xGroup* group, bool on);
/// An entity member: its model and bodies; false when the object is no entity.
bool xBSPUpdateVisibilityRefGroup_ForEntities(xBase* object, bool on);
/// The other kinds of member; false for a type with nothing of its own to switch.
bool xBSPUpdateVisibilityRefGroup_ForEverythingElse(xBase* object, bool on);
inline void xBaseEnableUpdateCullBSP(xBase* object) { object->baseFlags &= static_cast<uint16_t>(~kBaseRoomHidden); }
inline void xBaseDisableUpdateCullBSP(xBase* object) { object->baseFlags |= kBaseRoomHidden; }
inline bool xBaseIsEntity(const xBase* object) { return (object->baseFlags & kBaseIsEntity) != 0; }
