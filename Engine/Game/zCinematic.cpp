/*
 * Plays a cutscene by running an engine cinematic and a soundtrack together and bending playback
 * speed so that they stay in step. Setup has to find the engine cinematic first, or Play only
 * answers with the done event. Play takes over input, camera position and the master sound, then
 * waits in Timestep for the soundtrack, or goes straight to StartPicture when there is none. From
 * then on Timestep advances the clock, clip effects, end fade, camera and sync. Stopped hands
 * everything back and reports the end. globals.runningCinematic admits one cinematic at a time.
 */
#include "Engine/Game/zCinematic.h"

#include "Engine/Core/x/iCameraNG.h"
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xScreenFade.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCinematicSyncTable.h"
#include "Engine/Game/zEntAnimEffects.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zLetterbox.h"
#include "Engine/Game/zLocator.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zShrapnel.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/ChannelGroup.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/CameraFlyBlobEntity.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Ids of cinematics that have been played, filled from the front; the first 0 marks the end of the
// used part. Once it is full, further cinematics are not recorded and so do not become skippable.
uint64_t gCineSkipTable[kCineSkipEntries] = {};

namespace {

// PID gains of both sync controllers and the range their outputs are held in.
constexpr float kCinematicSyncKP = 5.0f, kCinematicSyncKI = 1.0f, kCinematicSyncKD = 0.1f;
// A controller output of 2.0 is held at 1.33 and one of 0.5 at 0.75, so a large drift is worked
// off over several frames instead of in one visible jump.
constexpr float kCinematicMinMultiplier = 0.75f, kCinematicMaxMultiplier = 1.33f;
// The end fade starts this many seconds before the end.
constexpr float kCinematicEndFadeLead = 0.5f;
// Restarts of a soundtrack that reports an error.
constexpr int32_t kCinematicSoundTries = 2;
// Clips an engine cinematic's table holds.
constexpr uint32_t kCinematicMaxClips = 32;

// Both fades are looked up again at each scene init and are null in a scene without them, so each
// use tests the pointer first.
xScreenFade* sCinematicEndFade = nullptr;
xScreenFade* sCinematicStartFade = nullptr;

void zCinematicEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    static_cast<zCinematic*>(to)->HandleEvent(from, toEvent, params);
}

// The soundtrack's name and index path as far as they lie inside the record's blob; a soundtrack that
// runs past it is left silent.
void CinematicInitSound(zSoundAsset& sound, const Zozu::zCinematicAsset& record, const World::EntityHandleBase* handle) {
    const char* name = record.source.sourceString.Get();
    if (!name || !handle) return;
    const uint64_t room = World::BlobSpan::Of(handle).From(name);
    // The terminator has to lie inside the blob as well, otherwise reading the name would run past
    // its end.
    if (room == 0 || !std::memchr(name, '\0', room)) return;
    int32_t indices[1 + zSoundAsset::kMaxIndices] = {};
    const unsigned char* path = record.source.indices.Get();
    const bool hasPath = path && zEntAnimEffectsIndexPath(handle, path, indices);
    // The index path is optional: without a readable one the sound is set up by name alone.
    sound.Init(name, hasPath ? indices : nullptr, record.source.streamed != 0);
}

// The live engine cinematic of a blob id; only a cinematic blob is one.
World::CinematicBlobEntity* CinematicFindEngine(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = manager ? manager->FindHandle(id) : nullptr;
    // The type is compared before the cast below, because the id comes from level data and may
    // name a blob of another kind.
    const bool isCinematic = h && h->entity && h->typeID == Util::RTTID_IndexOfName("CinematicBlob");
    return isCinematic ? static_cast<World::CinematicBlobEntity*>(h->entity) : nullptr;
}

// Whether the clip table can be walked: at most the 32 clips it has room for, none ending before it starts.
bool CinematicClipsReadable(const zCinematic& c, const World::CinematicBlobEntity& engine) {
    const World::CinematicAsset& a = *engine.asset;
    const unsigned long long id = static_cast<unsigned long long>(c.id);
    if (a.numClips > kCinematicMaxClips) {
        OSReport("cinematic 0x%016llX: its engine cinematic has %u clips (at most %u); it does not play\n", id, a.numClips.Get(), kCinematicMaxClips);
        return false;
    }
    for (uint32_t i = 0; i < a.numClips; ++i) {
        // Equal start and end frames are a valid clip of one frame. An end before the start would
        // wrap the unsigned length in GetCurrentClipAndFrame: start 10 and end 4 give 4 - 10 + 1,
        // a length of over four billion frames.
        if (a.clipsTable[i].endFrame >= a.clipsTable[i].startFrame) continue;
        OSReport("cinematic 0x%016llX: clip %u ends at frame %u before it starts at %u; it does not play\n", id, i, a.clipsTable[i].endFrame.Get(),
                 a.clipsTable[i].startFrame.Get());
        return false;
    }
    return true;
}

xCamGroup& CinematicViewportGroup() { return zViewportGetCamera(0)->camGroup; }

xScreenFade* CinematicFindFade(const char* reference) {
    xBase* found = zSceneFindObject(xUIDMgrFindUID(xStrHash(reference)));
    // An object of another type under the same name counts as no fade.
    return xBaseIsA(found, kScreenFadeTypeIndex) ? static_cast<xScreenFade*>(found) : nullptr;
}

// The scenes whose music carries on after a cinematic: its stop leaves the master sound paused.
bool CinematicKeepsMasterPaused() {
    if (!globals.sceneCur) return false;
    const uint32_t scene = globals.sceneCur->sceneID;
    for (uint32_t id : {zSceneIdOf("KD2R"), zSceneIdOf("KN2R"), zSceneIdOf("MB2R"), zSceneIdOf("CT2R"), zSceneIdOf("MK2R")})
        if (scene == id) return true;
    return false;
}

// The innermost first channel group of an event (the first sub-group while there are sub-groups).
FMOD::ChannelGroup* CinematicInnermostGroup(FMOD::Event* event) {
    FMOD::ChannelGroup* group = nullptr;
    if (event->getChannelGroup(&group) != FMOD_OK || !group) return nullptr;
    // The depth limit keeps the walk finite. A failed query ends it too, and the deepest group
    // reached so far is the result.
    for (int depth = 0; depth < 16; ++depth) {
        int count = 0;
        FMOD::ChannelGroup* inner = nullptr;
        if (group->getNumGroups(&count) != FMOD_OK || count <= 0 || group->getGroup(0, &inner) != FMOD_OK || !inner) break;
        group = inner;
    }
    return group;
}

float CinematicClampMultiplier(float value) { return std::clamp(value, kCinematicMinMultiplier, kCinematicMaxMultiplier); }

} // namespace

World::Entity* Zozu::zCinematicAsset::Create(World::EntityHandleBase* handle, zCinematicAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zCinematic* cinematic = World::xOGEntityNew<zCinematic>(handle);
    if (cinematic) cinematic->Init(asset);
    return cinematic;
}

void zCinematic::Init(const Zozu::zCinematicAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = zCinematicEventCB;
    CinematicInitSound(assetSound, *record, handle);
    // Only Setup looks the engine cinematic up; until it has run, Play takes its early exit.
    ngCinematic = nullptr;
    status = eStatus_Stopped;
    soundVideoSyncPID.Reset(kCinematicSyncKP, kCinematicSyncKI, kCinematicSyncKD);
    soundGameTimeSyncPID.Reset(kCinematicSyncKP, kCinematicSyncKI, kCinematicSyncKD);
    cinematicSyncTable = zCinematicSyncTableFor(id);
    linkArray = &record->EventLinksNew;
}

zCinematic::~zCinematic() {
    // The engine cinematic may have gone before the object when their blobs are unloaded together.
    if (ngCinematic && asset && CinematicFindEngine(asset->CinematicNG.Get()) != ngCinematic) ngCinematic = nullptr;
    // Does nothing unless this cinematic is the running one. If it is, globals.runningCinematic is
    // cleared here and does not keep pointing at a destroyed object.
    Stopped(true);
    zSoundAsset_Unregister(&assetSound);
    // The callback is removed only while it still points here, so that another cinematic's
    // registration on the same engine cinematic survives.
    if (ngCinematic && ngCinematic->cbSink == this) ngCinematic->RegisterCallback(nullptr);
}

void zCinematic::Setup() {
    ngCinematic = CinematicFindEngine(asset->CinematicNG.Get());
    // Dropping the pointer makes an unreadable cinematic behave like a missing one: its total time
    // is 0 and Play reports done at once.
    if (ngCinematic && !CinematicClipsReadable(*this, *ngCinematic)) ngCinematic = nullptr;
    totalTime = ngCinematic ? ngCinematic->GetTotalCinematicTime() : 0.0f;
    Reset();
}

void zCinematic::Reset() {
    // With the caller forgotten, a later Stopped sends the done event to this cinematic alone.
    caller = nullptr;
    assetSound.Stop();
    if (ngCinematic) ngCinematic->Reset();
    SetStatus(eStatus_Stopped);
}

void zCinematic::SetStatus(eCinematicStatus next) {
    if (status == next) return;
    status = next;
    Host::TracePrint(Host::Trace::Level, "level cinematic 0x%016llX status=%d", static_cast<unsigned long long>(id), static_cast<int>(next));
}

void zCinematic::Play(xBase* from) {
    // A refused play still sends done to this object and to the sender, so that level logic
    // waiting for the end carries on. That includes a play event for the cinematic that is already
    // running. No parameters go with it, unlike the event Stopped sends.
    if (globals.NoCutscenes || globals.runningCinematic || !ngCinematic || UIMgr::returningToTitle) {
        zEntEvent(nullptr, 0, this, kEventCinematicDone, nullptr, FE_YES);
        if (from) zEntEvent(nullptr, 0, from, kEventCinematicDone, nullptr, FE_YES);
        return;
    }
    runningTime = 0.0f;
    fadingAtEnd = false;
    skippable = false;
    gameTimeMultiplier = 1.0f;
    caller = from;
    globals.runningCinematic = this;
    xRumble::Manager::Get()->StopRumbling();
    // The first play writes the id into the first empty entry and leaves skippable false; the next
    // play finds it there and sets skippable.
    for (uint64_t& entry : gCineSkipTable) {
        if (entry == id) {
            skippable = true;
            break;
        }
        if (entry == 0) {
            entry = id;
            break;
        }
    }
    zUI::bAllowInput = false;
    // Timestep overwrites this position with the cinematic camera's; Stopped puts it back.
    gameCamPos = CinematicViewportGroup().mat.pos;
    // Two restarts on top of the first start make three attempts before the picture runs silent.
    tryNumber = kCinematicSoundTries;
    soundLoadingWaitCounter = kCinematicSoundWaitFrames;
    GlobalGetSoundModule()->PauseMaster();
    assetSound.Play(0, -1, nullptr);
    // With a sound event the picture does not start yet: the clock stands still until Timestep
    // sees the sound running, and the start fade covers the wait.
    if (assetSound.event) {
        if (sCinematicStartFade) sCinematicStartFade->CompleteFadeDownNow();
        SetStatus(eStatus_Started_WaitingOnSound);
        return;
    }
    StartPicture(eStatus_Started_PlayingNoSound);
}

void zCinematic::StartPicture(eCinematicStatus next) {
    runningTime = 0.0f;
    runningFrame = 0;
    currentClipIdx = 0;
    gameTimeMultiplier = 1.0f;
    FX::Shrapnel::zShrapnel_Reset();
    ngCinematic->RegisterCallback(this);
    ngCinematic->state = World::CinematicBlobEntity::CIN_PREPARE_TO_PLAY;
    if (sCinematicStartFade) sCinematicStartFade->CompleteFadeWaitNow();
    // The first clip's effects have to be started here. Timestep starts effects only when the clip
    // index changes, and the index already begins at 0.
    PlayClipEffects();
    zLetterbox::AnimateInPop();
    zSceneToggleLOD(false);
    SetStatus(next);
}

void zCinematic::PlayClipEffects() {
    uint64_t clipId = 0;
    uint32_t clipIdx = 0, frameInClip = 0, frame = 0;
    GetCurrentClipAndFrame(clipId, clipIdx, frameInClip, frame);
    zLocators_PlayVFX(clipId, ngCinematic);
}

// Leaves status, tries and the wait counter alone, so Timestep goes on waiting and decides what
// happens next.
void zCinematic::RestartSound() {
    assetSound.Stop();
    GlobalGetSoundModule()->PauseMaster();
    assetSound.Play(0, -1, nullptr);
}

void zCinematic::Pause() {
    assetSound.Pause();
    if (ngCinematic) ngCinematic->Pause();
}

void zCinematic::Unpause() {
    if (globals.runningCinematic != this || !ngCinematic) return;
    ngCinematic->state = World::CinematicBlobEntity::CIN_PREPARE_TO_PLAY;
    // The kit keeps an event's own pause apart from its categories': the soundtrack resumes here.
    if (assetSound.event) assetSound.event->setPaused(false);
}

// Ends sound, effects and picture, but neither clears globals.runningCinematic nor sends the done
// event itself; both belong to Stopped.
void zCinematic::Stop() {
    assetSound.Stop();
    if (!CinematicKeepsMasterPaused()) GlobalGetSoundModule()->UnPauseMaster();
    for (int i = 0; i < zLocators_Count(); ++i) zLocators_At(i)->StopVFX();
    if (ngCinematic) ngCinematic->Reset();
    zSceneToggleLOD(true);
    StopPostponed();
}

void zCinematic::StopPostponed() { zLetterbox::AnimateOutPop(); }

void zCinematic::Stopped(bool shouldReset) {
    // A second call for the same play ends here, so one play does not report its end twice.
    if (globals.runningCinematic != this) return;
    globals.runningCinematic = nullptr;
    SetStatus(eStatus_Stopped);
    // Copied before any event goes out, because a listener to the first done event may play this
    // cinematic again and set a new caller.
    xBase* const told = caller;
    caller = nullptr;
    // Everything the play took is given back before anyone hears of the end, so that a cinematic
    // started from the done event keeps what it takes.
    xCamGroup& group = CinematicViewportGroup();
    group.mat.pos = gameCamPos;
    if (group.iCam) {
        group.iCam->SetFOV(group.fov);
        // While a shake is active the camera takes the shaken matrix, so that the shake carries on
        // without a jump.
        group.iCam->SetMatrix(group.shake.isActive ? group.shake.mat : group.mat);
    }
    zUI::bAllowInput = true;
    UIMgr::uiDisabledWhenPadMissing = 0;
    if (CinematicKeepsMasterPaused()) assetSound.Stop();
    else GlobalGetSoundModule()->UnPauseMaster();
    if (sCinematicEndFade) sCinematicEndFade->CompleteFadeDownNow();
    StopPostponed();
    Zozu::EventNotifyCinematicDone done;
    done.shouldReset = shouldReset ? 1 : 0;
    zEntEvent(nullptr, 0, this, kEventCinematicDone, &done, FE_YES);
    if (told) zEntEvent(nullptr, 0, told, kEventCinematicDone, &done, FE_YES);
}

void zCinematic::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny*) {
    switch (event) {
    // The sender becomes the caller that Stopped later tells about the end.
    case kEventCinematicPlay: Play(from); return;
    case kEventCinematicPause: Pause(); return;
    case kEventStop: Stop(); return;
    case kEventReset:
    case kEventDebugReset: Reset(); return;
    default: return;
    }
}

// Walks the clips on one continuous frame count. If no clip covers the frame, clipId, clipIdx and
// frameInClip keep what the caller put in them.
void zCinematic::GetCurrentClipAndFrame(uint64_t& clipId, uint32_t& clipIdx, uint32_t& frameInClip, uint32_t& frame) const {
    frame = static_cast<uint32_t>(runningFrame + 1);
    if (!ngCinematic) return;
    const World::CinematicAsset& a = *ngCinematic->asset;
    uint32_t start = 0;
    for (uint32_t i = 0; i < a.numClips && i < kCinematicMaxClips; ++i) {
        const World::CinematicAsset::ClipsTableEntry& clip = a.clipsTable[i];
        const uint32_t length = clip.endFrame - clip.startFrame + 1;
        // Both ends are inclusive, so a frame on the border goes to the earlier clip. With clips
        // of 100 and 50 frames, frame 100 is still in clip 0 and frame 101 is the first in clip 1.
        if (start <= frame && frame <= start + length) {
            clipId = clip.clipID.Get();
            clipIdx = i;
            frameInClip = frame - start - clip.startFrame;
            return;
        }
        start += length;
    }
}

// 0 means no usable sound, which Timestep answers with a restart or a silent picture; 1 means keep
// waiting; 2 means channels are active and the picture can start.
int zCinematic::GetCinematicSoundStatus() const {
    FMOD::Event* event = assetSound.event;
    if (!event) return 0;
    FMOD_EVENT_STATE state = 0;
    if (event->getState(&state) != FMOD_OK || (state & FMOD_EVENT_STATE_ERROR)) return 0;
    if (state & FMOD_EVENT_STATE_CHANNELSACTIVE) return 2;
    if (!(state & FMOD_EVENT_STATE_PLAYING)) return 1;
    // An event that claims to play without active channels is worth waiting for only if it has a
    // channel group.
    return CinematicInnermostGroup(event) ? 1 : 0;
}

// Position of the first channel in the innermost group, in seconds: 2500 ms gives 2.5. Every
// failed step gives 0.
float zCinematic::GetSoundTime() const {
    FMOD::Event* event = assetSound.event;
    FMOD::ChannelGroup* group = event ? CinematicInnermostGroup(event) : nullptr;
    FMOD::Channel* channel = nullptr;
    unsigned int ms = 0;
    if (!group || group->getChannel(0, &channel) != FMOD_OK || !channel || channel->getPosition(&ms, FMOD_TIMEUNIT_MS) != FMOD_OK) return 0.0f;
    return static_cast<float>(ms) / 1000.0f;
}

void zCinematic::Timestep(float dt) {
    switch (status) {
    case eStatus_Stopped: return;
    case eStatus_Started_WaitingOnSound:
        switch (GetCinematicSoundStatus()) {
        case 0:
            if (tryNumber > 0) {
                --tryNumber;
                RestartSound();
            } else {
                assetSound.Stop();
                StartPicture(eStatus_Started_PlayingNoSound);
            }
            return;
        case 1:
            // Without a start fade holding its wait, nothing covers a longer wait for the sound.
            if (!sCinematicStartFade || sCinematicStartFade->state != xScreenFade::eScreenFadeStateWait) {
                assetSound.Stop();
                StartPicture(eStatus_Started_PlayingNoSound);
            } else if (soundLoadingWaitCounter > 0 && --soundLoadingWaitCounter == 0) {
                soundLoadingWaitCounter = kCinematicSoundWaitFrames;
                RestartSound();
            }
            return;
        default: StartPicture(eStatus_Started_Playing); return;
        }
    case eStatus_Started_PlayingNoSound:
    case eStatus_Started_Playing: break;
    }
    runningTime += dt;
    // Counts steps, not time: a long dt still advances it by one, and clips are chosen by this
    // count.
    ++runningFrame;
    zLocators_Update(dt);
    uint64_t clipId = 0;
    // Starts from the current index so that a frame beyond the last clip reads as no change and
    // starts no effects.
    uint32_t clipIdx = currentClipIdx, frameInClip = 0, frame = 0;
    GetCurrentClipAndFrame(clipId, clipIdx, frameInClip, frame);
    if (clipIdx != currentClipIdx) {
        currentClipIdx = clipIdx;
        zLocators_PlayVFX(clipId, ngCinematic);
    }
    if (globals.settings.ShowTimecodeDuringCinematics) DrawTimecode(dt);
    StartEndFade();
    if (const World::CameraFlyBlobEntity* camera = ngCinematic ? ngCinematic->camera : nullptr) {
        xVec3& pos = CinematicViewportGroup().mat.pos;
        camera->GetCurrentXForm(pos.x, pos.y, pos.z);
    }
    // A silent cinematic has no sound clock to follow, so its gameTimeMultiplier stays at 1.
    if (status == eStatus_Started_Playing) FollowSound(dt);
}

namespace {
constexpr float kTimecodeFontWidth = 0.015f;
constexpr float kTimecodeFontHeight = 0.03f;
} // namespace

void zCinematic::DrawTimecode(float dt) const {
    char line[96];
    zCinematicTimecodeText(line, sizeof line, runningTime, runningFrame, dt);
    // A small line inside the title-safe margins.
    xtextbox box;
    box.font.width = kTimecodeFontWidth;
    box.font.height = kTimecodeFontHeight;
    box.bounds = {0.1f, 0.1f, 0.8f, kTimecodeFontHeight};
    box.flags = kTextBoxWrapNone;
    box.set_text(line);
    box.temp_layout(true).render(box, false, 0, -1);
}

void zCinematicTimecodeText(char* out, unsigned long size, float runningTime, int32_t runningFrame, float dt) {
    const int whole = static_cast<int>(runningTime);
    // The fraction of the second in thirtieths: 75.5 seconds gives 15 and prints as 00:01:15:15.
    const int frameInSecond = static_cast<int>(std::lround((runningTime - static_cast<float>(whole)) * 30.0f));
    char frameTime[16] = "";
    // The step length is shown only for steps longer than a 29.97 Hz frame, about 0.0334 s: a dt
    // of 0.04 prints 0.0400, one of 1/30 prints nothing.
    if (dt >= 1.0f / 29.97f + 0.00001f) std::snprintf(frameTime, sizeof frameTime, "%6.4f", static_cast<double>(dt));
    std::snprintf(out, size, "%8.4f  %6d  00:%02d:%02d:%02d  %s", static_cast<double>(runningTime), static_cast<int>(runningFrame), whole / 60, whole % 60,
                  frameInSecond, frameTime);
}

void zCinematic::StartEndFade() {
    // A cinematic of 10 seconds starts fading at 9.5, and one of half a second or less on its
    // first step. The flag limits this to once per play and is set even without a fade object.
    if (fadingAtEnd || totalTime - runningTime > kCinematicEndFadeLead) return;
    if (sCinematicEndFade) zEntEvent(nullptr, 0, sCinematicEndFade, kEventStartFade, nullptr, FE_YES);
    fadingAtEnd = true;
}

void zCinematic::FollowSound(float dt) {
    const float soundTime = GetSoundTime();
    // The table's offset shifts the sound time to the point the picture should be at.
    const float target = soundTime + zCinematicSyncOffset(cinematicSyncTable, soundTime);
    float out = 1.0f;
    soundVideoSyncPID.SetEstimatedDestSpeed(1.0f);
    soundVideoSyncPID.Update(out, target, ngCinematic->currentCinematicTime, dt);
    // Taken from out before the second controller reuses the variable. The first one steers the
    // picture's own clock, the second the running time, both towards the same target.
    ngCinematic->timeMultiplier = CinematicClampMultiplier(out);
    soundGameTimeSyncPID.SetEstimatedDestSpeed(1.0f);
    soundGameTimeSyncPID.Update(out, target, runningTime, dt);
    gameTimeMultiplier = CinematicClampMultiplier(out);
}

void zCinematic_SceneInit() {
    sCinematicEndFade = CinematicFindFade("CinematicScreenFade_Ref");
    sCinematicStartFade = CinematicFindFade("CinematicStartScreenFade_Ref");
    // Clears the played ids, so zCinematic_Load has to run after this for loaded ids to survive.
    for (uint64_t& entry : gCineSkipTable) entry = 0;
}

void zCinematic_Save(xSerial* s) {
    static_assert(sizeof(unsigned long long) == sizeof(uint64_t));
    // Writes the whole table, empty entries included. Load reads the same count, so changing
    // kCineSkipEntries changes the saved layout.
    s->Write(reinterpret_cast<const unsigned long long*>(gCineSkipTable), kCineSkipEntries);
}

void zCinematic_Load(xSerial* s) { s->Read(reinterpret_cast<unsigned long long*>(gCineSkipTable), kCineSkipEntries); }

xScreenFade* zCinematic_EndFade() { return sCinematicEndFade; }
xScreenFade* zCinematic_StartFade() { return sCinematicStartFade; }
