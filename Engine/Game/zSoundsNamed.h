#pragma once
// A list of sounds addressed by name: the interface movies and the level logic play and stop them by
// sending the name with the event.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

constexpr unsigned int kEventPlaySoundByName = 0xDC750B31;
constexpr unsigned int kEventStopSoundByName = 0x6A05C10F;

/// One named sound: its record and its sound.
struct zSoundNamed {
    const char* m_name = nullptr; ///< null when the record's name lies outside the blob
    zSoundAsset m_soundAsset;
};

class zSoundsNamed : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 51;

    /// Its sounds go out of the registry with it.
    ~zSoundsNamed() override;
    /// Allocates and initialises the named sounds (once).
    void Setup();
    /// `param`'s first word is the engine address of the name; one that is missing or names no
    /// string is ignored.
    void HandleEvent(unsigned int event, const Zozu::EventAny* param);
    /// The first sound of exactly that name, or null.
    zSoundNamed* Find(const char* name);

    const Zozu::zSoundsNamedAsset* asset = nullptr;
    const World::EntityHandleBase* recordHandle = nullptr;
    zSoundNamed* m_pSounds = nullptr;
    uint32_t m_soundsQuantity = 0;
};

/// The scene set-up of the named lists (before the per-type steps).
void zSoundsNamed_SceneSetup();
