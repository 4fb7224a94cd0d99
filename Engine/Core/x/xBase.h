#pragma once
// The base of every scene object: its asset id and type, its base flags, the links of its record and
// its one event callback.

#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Source/Engine/World/Entity.h"

#include <cstdint>

class xBase;
class xSerial;

/// An object's event callback: (sender or null, receiver, event id, parameter record or null).
using xBaseEventCB = void (*)(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

/// Base flags.
constexpr uint16_t kBaseEnabled = 0x0001;          ///< the only base state that is saved
constexpr uint16_t kBaseGlobalPersistent = 0x0002; ///< filed by the scene as global persistent
constexpr uint16_t kBaseInitialised = 0x0004;      ///< set by every base init and reset
constexpr uint16_t kBaseKeptOnReset = 0x0010;      ///< a reset keeps it; it takes the others from the record
constexpr uint16_t kBaseIsEntity = 0x0020;         ///< a game entity
constexpr uint16_t kBaseCulled = 0x0040;           ///< skipped by the scene update
constexpr uint16_t kBaseNeverCulled = 0x0080;
constexpr uint16_t kBaseRoomHidden = 0x0200;       ///< switched off by room visibility
constexpr uint16_t kBaseIsGroup = 0x0400;

class xBase : public World::Entity {
public:
    /// A marker that the game object class overrides with another empty body.
    virtual void MustUse_xOGEntity() {}

    bool IsEnabled() const { return (baseFlags & kBaseEnabled) != 0; }

    uint64_t id = 0;
    uint32_t baseType = 0; ///< type index
    uint8_t UNUSED_linkCount = 0;
    uint8_t assertFlags = 0;
    uint16_t baseFlags = 0;
    const Zozu::LinkAsset* linkArray = nullptr; ///< inside the object's record, never copied
    xBaseEventCB eventFunc = nullptr;
};

/// Takes id and type from the record, no links, the record's flags plus "initialised".
void xBaseInit(xBase* b, const Zozu::xBaseAsset* asset);
/// Id and type 0, no links, flags exactly "initialised".
void xBaseInit(xBase* b);
/// Takes id and type index from the handle; flags and links stay.
void xBaseInit(xBase* b, World::EntityHandleBase* handle);
/// The record's flags again, except that bit 0x0010 keeps its value; "initialised" set.
void xBaseReset(xBase* b, const Zozu::xBaseAsset* asset);
/// Writes the enabled bit.
void xBaseSave(const xBase* b, xSerial* s);
/// Reads the enabled bit and applies it to the object when there is one; the bit is read anyway.
void xBaseLoad(xBase* b, xSerial* s);
/// Whether the object was made as the type `type` or one derived from it: asked of the type its maker
/// gave it, never of the type word its record claims; false for null.
bool xBaseIsA(const xBase* object, uint32_t type);
