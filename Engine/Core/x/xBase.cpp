/*
 * Sets up, resets and saves the part that scene objects share. Init from a record or from nothing
 * writes the whole flag word and clears the links, while init from a handle sets only identity and
 * type. Saving and loading carry a single bit.
 */
#include "Engine/Core/x/xBase.h"

#include "Engine/Core/x/xSerial.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityHandleBase.h"

void xBaseInit(xBase* b, const Zozu::xBaseAsset* asset) {
    b->id = asset->id.Get();
    b->baseType = asset->baseType.Get();
    b->linkArray = nullptr;
    // Only an entity's own init makes it one: a record that claims it would have other objects read
    // as entities.
    b->baseFlags = static_cast<uint16_t>((asset->baseFlags.Get() & ~kBaseIsEntity) | kBaseInitialised);
}

void xBaseInit(xBase* b) {
    b->id = 0;
    b->baseType = 0;
    b->linkArray = nullptr;
    b->baseFlags = kBaseInitialised;
}

void xBaseInit(xBase* b, World::EntityHandleBase* handle) {
    b->id = handle->blobUID;
    b->baseType = handle->typeID;
}

void xBaseReset(xBase* b, const Zozu::xBaseAsset* asset) {
    const uint16_t fromRecord = asset->baseFlags.Get() & ~(kBaseKeptOnReset | kBaseIsEntity);
    // With 0x0031 in the record and 0x0012 on the object this gives 0x0001 | 0x0010 | 0x0004 =
    // 0x0015.
    b->baseFlags = static_cast<uint16_t>(fromRecord | (b->baseFlags & kBaseKeptOnReset) | kBaseInitialised);
}

void xBaseSave(const xBase* b, xSerial* s) { s->Write_b1(b->IsEnabled() ? 1 : 0); }

void xBaseLoad(xBase* b, xSerial* s) {
    int bit = 0;
    // Read before the null test, or later reads would start one bit off.
    s->Read_b1(&bit);
    if (!b) return;
    if (bit) b->baseFlags |= kBaseEnabled;
    else b->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
}

bool xBaseIsA(const xBase* object, uint32_t type) { return object && Util::RTTID_DerivesFrom(object->typeID, type); }
