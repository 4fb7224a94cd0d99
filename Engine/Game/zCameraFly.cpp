#include "Engine/Game/zCameraFly.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntAnimEffects.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstring>

uint64_t gCamFlySkipTable[kCamFlySkipEntries] = {};

namespace {

void zCameraFlyEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    static_cast<zCameraFly*>(to)->HandleEvent(from, toEvent, params);
}

// The first empty entry takes the id, unless an entry holds it already; a full table records nothing.
void RecordPlayed(uint64_t id) {
    for (uint64_t& entry : gCamFlySkipTable) {
        if (entry == id) return;
        if (entry == 0) {
            entry = id;
            return;
        }
    }
}

// The music's name and index path as far as they lie inside the record's blob; a sound that runs
// past it is left silent.
void InitMusic(zSoundAsset& music, const Zozu::Flythrough& record, const World::EntityHandleBase* handle) {
    const char* name = record.source.sourceString.Get();
    if (!name || !handle) return;
    const uint64_t room = World::BlobSpan::Of(handle).From(name);
    if (room == 0 || !std::memchr(name, '\0', room)) return;
    int32_t indices[1 + zSoundAsset::kMaxIndices] = {};
    const unsigned char* path = record.source.indices.Get();
    const bool hasPath = path && zEntAnimEffectsIndexPath(handle, path, indices);
    music.Init(name, hasPath ? indices : nullptr, record.source.streamed != 0);
}

// The live flight of a blob id; only a camera fly-through blob is a flight.
World::CameraFlyBlobEntity* FindFlight(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager ? manager->FindHandle(id) : nullptr;
    const bool isFlight = h && h->entity && h->typeID == Util::RTTID_IndexOfName("CameraFlyBlob");
    return isFlight ? static_cast<World::CameraFlyBlobEntity*>(h->entity) : nullptr;
}

xCamGroup& ViewportGroup(int viewportIndex) { return zViewportGetCamera(viewportIndex)->camGroup; }

} // namespace

World::Entity* Zozu::Flythrough::Create(World::EntityHandleBase* handle, Flythrough* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCameraFly* fly = World::xOGEntityNew<zCameraFly>(handle);
    if (!fly) return nullptr;
    fly->assetSound.stopOnAnimEnd = true;
    fly->Init(asset);
    return fly;
}

void zCameraFly::Init(const Zozu::Flythrough* record) {
    xBaseInit(this, &record->base);
    casset = record;
    eventFunc = zCameraFlyEventCB;
    InitMusic(assetSound, *record, handle);
    linkArray = &record->EventLinksNew;
    ngFly = nullptr;
}

zCameraFly::~zCameraFly() {
    // The flight may have gone before the object when their blobs are unloaded together.
    if (ngFly && FindFlight(casset->Flythrough_asset.Get()) != ngFly) ngFly = nullptr;
    if (ngFly) ngFly->cbSink = nullptr;
    // Nothing is told of an end while the object goes: the flight stops without "Done".
    if (ngFly && globals.runningCameraFly == this) ngFly->Stop();
    if (waitingForMusic || globals.runningCameraFly == this) GiveBack();
    zSoundAsset_Unregister(&assetSound);
}

void zCameraFly::Setup() {
    ngFly = static_cast<World::CameraFlyBlobEntity*>(zRecordEntity("flythrough", id, "Flythrough_asset", casset->Flythrough_asset.Get(),
                                                                   Util::RTTID_IndexOfName("CameraFlyBlob"), "camera fly-through"));
    if (ngFly) ngFly->cbSink = this;
}

void zCameraFly::Timestep(float) {
    if (!ngFly) return;
    xVec3& pos = ViewportGroup(viewportIndex).mat.pos;
    ngFly->GetCurrentXForm(pos.x, pos.y, pos.z);
}

void zCameraFly::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    switch (event) {
    case kEventCameraFlyPlay:
        // Without a flight only the table learns of the play.
        if (ngFly) {
            viewportIndex = 0;
            zPlayer::TurnAllControlsOff(CONTROL_OWNER_FLY_CAM);
        }
        Play();
        return;
    case kEventCameraFlyStop:
        if (!ngFly) return;
        ngFly->Stop();
        // A flight that never started still took the controls and the menu's input: they come back.
        if (waitingForMusic) GiveBack();
        assetSound.Stop(true);
        GlobalGetSoundModule()->UnPauseMaster();
        GlobalGetSoundModule()->SoundCategorySetMute("SFX", false);
        return;
    case kEventReset:
    case kEventDebugReset: Reset(); return;
    default: return;
    }
}

void zCameraFly::Play() {
    RecordPlayed(id);
    if (!ngFly) return;
    zSoundModule* sound = GlobalGetSoundModule();
    sound->PauseMaster();
    sound->SoundCategorySetMute("SFX", true);
    // The music's first sound starts the flight; the kit may report it inside the play itself.
    waitingForMusic = true;
    assetSound.userCallback = &zCameraFly::SyncPointCallBack;
    assetSound.userCallbackData = this;
    if (assetSound.event) assetSound.event->setCallback(assetSound.userCallback, this);
    assetSound.Play(0, -1, nullptr);
    if (!assetSound.event) {
        assetSound.userCallback = nullptr;
        assetSound.userCallbackData = nullptr;
        StartFlight();
    }
    zUI::bAllowInput = false;
    gameCamPos = ViewportGroup(viewportIndex).mat.pos;
}

void zCameraFly::StartFlight() {
    waitingForMusic = false;
    globals.runningCameraFly = this;
    ngFly->cbSink = this;
    ngFly->Play();
}

FMOD_RESULT zCameraFly::SyncPointCallBack(FMOD::Event*, FMOD_EVENT_CALLBACKTYPE type, void*, void*, void* userData) {
    auto* fly = static_cast<zCameraFly*>(userData);
    // Only a flight still waiting starts: a stopped one has given its music up.
    if (type == FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START && fly && fly->waitingForMusic && fly->ngFly) fly->StartFlight();
    return FMOD_OK;
}

void zCameraFly::Stopped() {
    zEntEvent(this, 0, this, kEventCameraFlyDone, nullptr, FE_NO);
    xCamGroup& group = ViewportGroup(viewportIndex);
    if (group.iCam) {
        group.iCam->SetFOV(group.fov);
        group.iCam->SetMatrix(group.shake.isActive ? group.shake.mat : group.mat);
    }
    group.mat.pos = gameCamPos;
    GiveBack();
}

void zCameraFly::GiveBack() {
    waitingForMusic = false;
    zPlayer::TurnAllControlsOn(CONTROL_OWNER_FLY_CAM);
    if (globals.runningCameraFly == this) globals.runningCameraFly = nullptr;
    zUI::bAllowInput = true;
    assetSound.Stop(true);
    zSoundModule* sound = GlobalGetSoundModule();
    sound->UnPauseMaster();
    sound->SoundCategorySetMute("SFX", false);
}

void zCameraFly::Reset() {
    assetSound.Stop(true);
    if (!ngFly) return;
    ngFly->Stop();
    // A flight that never started still took the controls and the menu's input: they come back.
    if (waitingForMusic) GiveBack();
}

bool CameraFlyHasMusic() { return false; }

void zCameraFly_SceneInit() {
    for (uint64_t& entry : gCamFlySkipTable) entry = 0;
}

void zCameraFly_Save(xSerial* s) {
    static_assert(sizeof(unsigned long long) == sizeof(uint64_t));
    s->Write(reinterpret_cast<const unsigned long long*>(gCamFlySkipTable), kCamFlySkipEntries);
}

void zCameraFly_Load(xSerial* s) { s->Read(reinterpret_cast<unsigned long long*>(gCamFlySkipTable), kCamFlySkipEntries); }
