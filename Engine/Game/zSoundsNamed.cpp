/*
 * Plays and stops sounds that an event picks by name. Create checks that the record and its sound
 * array lie inside the blob and hooks up the event callback. Setup, run over a scene's objects of
 * this type, then builds one runtime entry per sound record. After that HandleEvent turns the
 * event's parameter into a host string, looks it up with Find and starts or stops the matching
 * entry. Events that arrive before Setup find no entries and do nothing.
 */
#include "Engine/Game/zSoundsNamed.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Sound/Event.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>
#include <new>

namespace {

// Longest sound name looked for in an event's parameter.
constexpr size_t kMaxSoundNameBytes = 256;

void zSoundsNamed_EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* param) {
    static_cast<zSoundsNamed*>(to)->HandleEvent(toEvent, param);
}

// The string whose engine address is the parameter's first word, or null when there is none there.
const char* NameOfParameter(const Zozu::EventAny* param) {
    if (!param) return nullptr;
    const uint32_t address = Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(param));
    if (address == 0 || address >= Console::GetRegion().size) return nullptr;
    const char* name = static_cast<const char*>(Console::HostPointerOf(address));
    for (size_t i = 0; i < kMaxSoundNameBytes; ++i) {
        // Each byte is checked before it is read, so a string running out of the region is
        // refused. So is one without a terminator in the first 256 bytes, which makes 255
        // characters the longest usable name.
        if (!Console::RegionContains(name + i, 1)) return nullptr;
        if (name[i] == '\0') return name;
    }
    return nullptr;
}

} // namespace

World::Entity* Zozu::zSoundsNamedAsset::Create(World::EntityHandleBase* handle, zSoundsNamedAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    World::BlobSpan blob = World::BlobSpan::Of(handle);
    blob.uid = asset->base.id.Get();
    // Setup indexes this array without checking it again, so one that overruns the blob has to be
    // refused here.
    if (!blob.Check(asset->Sounds.data.Get(), asset->Sounds.count.Get(), sizeof(SoundNamed), "Sounds")) return nullptr;
    zSoundsNamed* object = World::xOGEntityNew<zSoundsNamed>(handle);
    if (!object) return nullptr;
    xBaseInit(object, &asset->base);
    object->asset = asset;
    object->recordHandle = handle;
    object->eventFunc = zSoundsNamed_EventCB;
    return object;
}

zSoundsNamed::~zSoundsNamed() {
    // m_pSounds is still null if Setup never ran or got no memory, and the loop then does nothing.
    for (uint32_t i = 0; m_pSounds && i < m_soundsQuantity; ++i) zSoundAsset_Unregister(&m_pSounds[i].m_soundAsset);
}

void zSoundsNamed::Setup() {
    const uint32_t count = asset ? asset->Sounds.count.Get() : 0;
    // A second call returns here, so live entries are not constructed over.
    if (count == 0 || m_pSounds) return;
    void* memory = xMemAlloc(Memory::GlobalHeapMain, count * sizeof(zSoundNamed), alignof(zSoundNamed), eMemMgrTag_Audio);
    if (!memory) {
        OSReport("named sounds 0x%016llX: no memory for %u sounds; they stay silent\n", static_cast<unsigned long long>(id), count);
        return;
    }
    m_pSounds = static_cast<zSoundNamed*>(memory);
    m_soundsQuantity = count;
    const World::BlobSpan blob = World::BlobSpan::Of(recordHandle);
    const auto* records = reinterpret_cast<const Zozu::SoundNamed*>(asset->Sounds.data.Get());
    for (uint32_t i = 0; i < count; ++i) {
        // The memory is raw, so every entry is constructed, even one whose name is rejected below:
        // Find and the destructor walk all of them.
        zSoundNamed& sound = *new (&m_pSounds[i]) zSoundNamed();
        sound.m_soundAsset.stopOnAnimEnd = true;
        const char* name = records[i].Name.Get();
        const uint64_t room = name ? blob.From(name) : 0;
        // A name needs its terminator inside the blob. An entry that fails this keeps a null name
        // and gets no source, and Find passes over it.
        if (room == 0 || !std::memchr(name, '\0', room)) continue;
        sound.m_name = name;
        zSoundAssetInitFromSource(sound.m_soundAsset, records[i].BankSource, recordHandle);
    }
}

zSoundNamed* zSoundsNamed::Find(const char* name) {
    for (uint32_t i = 0; m_pSounds && i < m_soundsQuantity; ++i)
        if (m_pSounds[i].m_name && std::strcmp(m_pSounds[i].m_name, name) == 0) return &m_pSounds[i];
    return nullptr;
}

void zSoundsNamed::HandleEvent(unsigned int event, const Zozu::EventAny* param) {
    // NoSoundFX drops stop events as well as play events.
    if (globals.NoSoundFX || (event != kEventPlaySoundByName && event != kEventStopSoundByName)) return;
    const char* name = NameOfParameter(param);
    zSoundNamed* sound = name ? Find(name) : nullptr;
    if (!sound) return;
    zSoundAsset& s = sound->m_soundAsset;
    if (event == kEventPlaySoundByName) {
        if (s.indicesCount > 0) s.event = GlobalGetSoundModule()->Play(&s, 0, -1, nullptr, -1);
        return;
    }
    if (System::gSoundReadyToExit) return;
    // A forced exit skips only the stop call; max3Ddistance is still cleared.
    if (s.event && !System::gSysForceExit) s.event->stop(false);
    s.max3Ddistance = 0.0f;
}

void zSoundsNamed_SceneSetup() {
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, zSoundsNamed::kTypeIndex, [](xBase* object) { static_cast<zSoundsNamed*>(object)->Setup(); });
}
