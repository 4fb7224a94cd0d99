#pragma once
// A sound emitter placed in the level or following an entity; links play it, stop it and release
// its sustain.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

constexpr unsigned int kEventSoundFXPlay = 0x3835F5B0;
constexpr unsigned int kEventSoundFXStop = 0x48B5A5BE;
constexpr unsigned int kEventSoundFXKeyOff = 0xCE48D967;

class zSoundFX : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 52;

    zSoundFX() { typeID = kTypeIndex; }
    void Init(const Zozu::zSoundFXAsset* record, const World::EntityHandleBase* handle);
    /// The followed entity again from the record's id (none when 0 or not loaded).
    void Reset();
    void Setup() { Reset(); }
    void SceneExit();
    void HandleEvent(unsigned int event);

    zSoundAsset zsa;
    const Zozu::zSoundFXAsset* asset = nullptr;
    xBase* attachedTo = nullptr;
    /// The record's position, native.
    xVec3 recordPos{};

private:
    /// The vector the sound follows: the record's position, the followed NPC's or entity's, or the one
    /// followed before; null when none has been chosen yet.
    const xVec3* TrackedPosition();

    const xVec3* tracked_ = nullptr;
};

/// The scene set-up of type 52.
void zSoundFX_Setup(xBase* object);
/// Every emitter of the scene lets its sound go.
void zSoundFX_SceneExit();
/// Initialises `sound` from the record of the sound emitter that the scene's name `name` (its
/// name's UID) gives, when that emitter has links or `linksNeeded` is false; false, leaving `sound`
/// as it is, when the name gives no such emitter.
bool zSoundFXInitNamed(zSoundAsset& sound, const char* name, bool linksNeeded);
