/*
 * Drives one UI movie from scene events and frame updates. DoInit and DoSetup resolve what the
 * record refers to; after that Play and Stop count requests, so only the first Play and the last
 * Stop touch the view, rendering, pointing and the linked pointer movie. A request that can't be
 * met at once sets deferPlayMovie, and DoUpdate issues it later. A movie's end arrives through
 * movieStopped, which leaves a mark that a later DoUpdate turns into a stop event for the
 * dispatcher. While a full-screen movie shows, a play event is deferred and most others reach only
 * the widget base.
 */
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScaleformCommands.h"

#include "Engine/Core/x/xGameInterface.h"
#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrnStats.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIMgr.h"
#include "Engine/Game/zUIMgrPointer.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"

namespace zScaleformNS {
bool firstBoot = true;

void ScaleformEventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    static_cast<zScaleform*>(to)->DoHandleEvent(from, toEvent, params);
}
} // namespace zScaleformNS

namespace {

constexpr uint32_t kFullScreenViewnum = 4;
// What an object made without a record reads.
const Zozu::zScaleformAsset kNoMovieRecord{};

Graphics::Rect2D RectOf(const Graphics::Viewport& viewport) { return {viewport.rect.x, viewport.rect.y, viewport.rect.w, viewport.rect.h}; }

// A full-screen movie covers the screen: no UI movie reads input, reports its stop or starts.
bool FullScreenMovieShowing() { return Graphics::HasMovie() && Graphics::IsMovieFullScreen(); }

// The record of the dispatcher id when it holds at least a base record (its id is read from it).
const Zozu::xBaseAsset* FindDispatcherRecord(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    if (!handle) return nullptr;
    const Domains::BlobRecord record = handle->Record();
    return record.data && record.bytes >= sizeof(Zozu::xBaseAsset) ? reinterpret_cast<const Zozu::xBaseAsset*>(record.data) : nullptr;
}

// A record's id word, read from its first field.
uint64_t DispatcherRecordId(const Zozu::xBaseAsset* record) { return record ? record->id.Get() : 0; }

// The pointer call of a pointer-overlay movie with the parameter's first word.
void CallPointerMask(zScaleform* movie, const char* function, const Zozu::EventAny* params) {
    if (movie->Record().movieType.Get() != MovieTypePointers) return;
    // The parameter is big-endian, so the bytes 00 00 00 05 give mask 5. An event without
    // parameters still makes the call, with mask 0.
    const int mask = params ? static_cast<int>(Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params))) : 0;
    Scaleform::SFWrap_InvokeASFunc(movie, function, 1, &mask);
}

// The game is on its way back to the title: have the menu scene loaded, unless the game exits or a
// console message holds it. False when the movie's own update goes on (none does).
void ReturnToTitle(zScaleform* movie) {
    if (globals.sceneCur && globals.sceneCur->sceneID == zSceneIdOf("MNUS")) {
        // The menu scene is reached: dropping the flag ends the return, and this movie's next
        // DoUpdate does its normal work again.
        UIMgr::returningToTitle = false;
        return;
    }
    const eGameMode mode = zGameModeGet();
    const eGameState state = zGameStateGet();
    const bool exiting = mode == eGameMode_Game && state == eGameState_Exit;
    const bool heldByMessage = mode == eGameMode_Pause && state == ePauseState_TRC;
    if (!exiting && !heldByMessage) {
        Zozu::EventDispatcherState playing;
        playing.subState = NewGameStateToSchemaGameState(eGameState_Playing);
        zGameStateSwitchEvent(kGameEventSwitchGame, &playing);
        TRC::trcModule->saveLoad.SetSaveEnabled(false);
        zPortalPending::Set(kScaleformMenuScenePath);
        TRC::trcModule->saveLoad.SetSaveEnabled(true);
        return;
    }
    // DoUpdate reads no input while a return is pending, so a system movie gets its input here;
    // other movies get none.
    if (heldByMessage && movie->Record().movieType.Get() == MovieTypeSystem) movie->ReadInput(false);
}

} // namespace

World::Entity* Zozu::zScaleformAsset::Create(World::EntityHandleBase* handle, zScaleformAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the UI movie record is short"));
    zScaleform* movie = World::xOGEntityNew<zScaleform>(handle);
    if (!movie) return nullptr;
    xBaseInit(movie, handle);
    movie->moviePlaying = false;
    zScaleform_Init(movie, record);
    return movie;
}

void zScaleform_Init(zScaleform* object, const Zozu::zScaleformAsset* record) {
    if (!object) return;
    zUI_Init(object, record ? &record->ui : &kNoMovieRecord.ui);
    // Set after zUI_Init, so the movie's own type index stands whatever the widget set. DoSetup,
    // zScaleformFromId and PauseMoviesForTRC find movies by this index before they cast.
    object->baseType = kScaleformTypeIndex;
    object->typeID = kScaleformTypeIndex;
}

const Zozu::zScaleformAsset& zScaleform::Record() const {
    // The widget's record is the first part of the movie object's record.
    return asset ? *reinterpret_cast<const Zozu::zScaleformAsset*>(asset) : kNoMovieRecord;
}

uint64_t zScaleform::GetSortKey() const { return Record().ui.base.id.Get(); }

void zScaleform::DoInit() {
    zUI::DoInit();
    ngScaleform = nullptr;
    // Assigned after the widget's DoInit so that these values stand: events reach DoHandleEvent
    // through the wrapper, and the links come from the movie's record.
    eventFunc = &zScaleformNS::ScaleformEventWrapper;
    status = eStatus_Stopped;
    linkArray = &Record().EventLinksNew;
}

void zScaleform::DoSetup() {
    zUI::DoSetup();
    const Zozu::zScaleformAsset& r = Record();
    // The type given to the lookup is what the static_cast relies on, so change both together. The
    // result may be null; Play, Stop and IsStopped test for that.
    ngScaleform = static_cast<World::ScaleformBlobEntity*>(zRecordEntity("UI movie", id, "scaleformNG", r.scaleformNG.Get(), World::kScaleformBlobTid, "movie blob"));
    dispatcher = FindDispatcherRecord(r.dispatcher.Get());
    soundArray = r.sounds.Get() ? zSceneFindObject(r.sounds.Get()) : nullptr;
    if (r.rumbleEmitter.Get()) rumbleEmitter = xRumble::FindEmitter(r.rumbleEmitter.Get());
    pointers = static_cast<zScaleform*>(zRecordObject("UI movie", id, "pointers", r.pointers.Get(), kScaleformTypeIndex, "UI movie"));
    // Working copies: the movie's AddInput, RemoveInput and ClearInput commands change them, and
    // Stop and ResetInput restore them from the record.
    curPads = r.padInput;
    curPointers = r.pointerInput;
    moviePlaying = false;
    stoppedMovieCounter = 0;
    playRefCount = 0;
    deferPlayMovie = false;
    disableGameRendering = false;
    pointerActiveLastFrame = 0;
    zHudVyrnNS::mpStats.gameStarted = false;
}

void zScaleform::DoReset() {
    zUI::DoReset();
    visible = true;
}

void zScaleform::DoExit() {
    Scaleform::SFWrap_StopAllMovies();
    zUI::DoExit();
}

bool zScaleform::Play() {
    // A movie shown while the UI is idle must be updated again, to read its input and report its end.
    uiAnyActive = true;
    // The object's previous view is still going away. The request is left uncounted, because
    // DoUpdate calls Play again and counts it then; several requests made meanwhile merge into
    // one.
    if (ngScaleform && ngScaleform->IsDying(this)) {
        visible = true;
        deferPlayMovie = true;
        return false;
    }
    // Two Plays bring the count to 2; the first Stop then leaves 1 and changes nothing else, and
    // the second reaches 0 and stops the movie.
    if (++playRefCount > 1) return true;
    const Zozu::zScaleformAsset& r = Record();
    moviePlaying = true;
    visible = true;
    if (ngScaleform) ngScaleform->Play(this, xSTGetLocalizationCode(), r.viewnum, refreshViewport(), r.ignoreGlobalStop != 0);
    ReadInput(true);
    // Stop tests the same condition to turn rendering back on, so disableGameRendering must keep
    // its value while the movie plays.
    if (r.stopRendering || disableGameRendering) Graphics::SceneGraph::ToggleRendering(false);
    if (r.movieType.Get() == MovieTypePointers) IO::PadNative::DPDOn();
    // Without the self test, a record naming its own movie would raise that movie's count to 2
    // here, and a single Stop would no longer end it.
    if (pointers && pointers != this) pointers->Play();
    for (zScaleform*& quad : quadMovies) quad = nullptr;
    enableCheatEntry = false;
    pointerActiveLastFrame = 0;
    return true;
}

void zScaleform::Stop() {
    // A release without a request would leave the count below zero, and the movie could never stop.
    if (playRefCount <= 0) return;
    if (--playRefCount != 0) return;
    const Zozu::zScaleformAsset& r = Record();
    if (r.movieType.Get() == MovieTypePointers) IO::PadNative::DPDOff();
    if (pointers && pointers != this) pointers->Stop();
    moviePlaying = false;
    visible = false;
    if (r.stopRendering || disableGameRendering) Graphics::SceneGraph::ToggleRendering(true);
    // The view can outlive this call: Play asks IsDying before it starts a new one, and IsStopped
    // asks IsDead.
    if (ngScaleform) ngScaleform->Stop(this);
    curPads = r.padInput;
    curPointers = r.pointerInput;
}

bool zScaleform::IsStopped() { return !ngScaleform || ngScaleform->IsDead(this); }

void zScaleform::DoUpdate(float) {
    if (UIMgr::returningToTitle) {
        ReturnToTitle(this);
        return;
    }
    if (deferPlayMovie) {
        if (FullScreenMovieShowing()) return;
        // Cleared before the call, because Play sets it again when the old view is still dying;
        // clearing it afterwards would lose the request.
        deferPlayMovie = false;
        Play();
        return;
    }
    if (!zUI::bAllowInput || FullScreenMovieShowing()) return;
    if (stoppedMovieCounter) {
        // Reported before the moviePlaying test, since stopMovie may already have cleared that
        // flag. While input is disallowed or a full-screen movie shows, the mark waits.
        if (dispatcher) zEntEvent(DispatcherRecordId(dispatcher), kScaleformEventStop, nullptr);
        stoppedMovieCounter = 0;
    }
    if (!moviePlaying) return;
    const uint32_t type = Record().movieType.Get();
    if (g_gameInterface.IsMessageBoxVisible() && type != MovieTypePointers && type != MovieTypeSystem) return;
    ReadInput(false);
}

void zScaleform::DoHandleEvent(xBase* from, unsigned int toEvent, Zozu::EventAny* params) {
    if (moviePlaying && toEvent == kScaleformEventResetButton) ReadInput(true);
    if (FullScreenMovieShowing()) {
        // DoUpdate plays the movie once the full-screen one has gone; uiAnyActive is set so that
        // this object is updated while it waits.
        if (toEvent == kScaleformEventPlay) deferPlayMovie = uiAnyActive = true;
        zUI::DoHandleEvent(from, toEvent, params);
        return;
    }
    switch (toEvent) {
    case kScaleformEventPlay: Play(); break;
    case kScaleformEventStop: Stop(); break;
    case kScaleformEventPause: Scaleform::SFWrap_Pause(this); break;
    case kScaleformEventUnpause:
        Scaleform::SFWrap_Unpause(this);
        if (!TRC::trcModule->saveLoad.IsSaveSystemBusy()) Scaleform::SFWrap_InvokeASFunc(this, "_root.driver.autosavingStop", 0, nullptr);
        break;
    case kScaleformEventUIInvisible:
        if (ngScaleform) Scaleform::SFWrap_Clear(this);
        break;
    case kScaleformEventUIVisible:
        if (ngScaleform) Scaleform::SFWrap_Unclear(this);
        break;
    case kScaleformEventEnablePause: zUIMgrEnablePause(true); break;
    case kScaleformEventDisablePause: zUIMgrEnablePause(false); break;
    case kScaleformEventEnablePointers: CallPointerMask(this, "EnableMask", params); break;
    case kScaleformEventDisablePointers: CallPointerMask(this, "DisableMask", params); break;
    case kScaleformEventHidePointers: CallPointerMask(this, "HideMask", params); break;
    case kScaleformEventSignInChanged: Scaleform::SFWrap_InvokeASFunc(this, "_level0.SignInChanged", 0, nullptr); break;
    case kScaleformEventSaveDone: Scaleform::SFWrap_InvokeASFunc(this, "_root.subMenu.SaveLoadDone", 0, nullptr); break;
    case kScaleformEventSaveFailed: Scaleform::SFWrap_InvokeASFunc(this, "_root.subMenu.SaveLoadFailed", 0, nullptr); break;
    case kScaleformEventSaveDisabled: Scaleform::SFWrap_InvokeASFunc(this, "_root.subMenu.SaveLoadDisabled", 0, nullptr); break;
    case kScaleformEventSlotsRefreshed: Scaleform::SFWrap_InvokeASFunc(this, "_root.subMenu.SaveLoadRefresh", 0, nullptr); break;
    case kScaleformEventGuideClosed: ReadInput(true); break;
    case kScaleformEventClearInput: Scaleform::SFWrap_SetButtonState(this, 0, false); break;
    default: break;
    }
    zUI::DoHandleEvent(from, toEvent, params);
}

Graphics::Rect2D zScaleform::refreshViewport() {
    const uint8_t viewnum = Record().viewnum;
    if (viewnum == kFullScreenViewnum) return RectOf(zViewportNS::ViewportFullUI);
    // A viewport number past the four is a bad record: the full-screen rectangle stands in.
    if (viewnum >= kViewportCount) return RectOf(zViewportNS::ViewportFullUI);
    return RectOf(zViewportNS::viewports[viewnum].viewportUI);
}

// Clears only the playing flag, which ends input reading. The request count, rendering and
// pointing stay as they are until Stop releases the last request.
void zScaleform::stopMovie() { moviePlaying = false; }

// A mark, not a tally: two ends before the next report still give one stop event.
void zScaleform::movieStopped() { stoppedMovieCounter = 1; }

int zScaleform::getDisplayLayer() { return Record().renderLayer; }

void zScaleform::SetFirstBoot() { zScaleformNS::firstBoot = true; }

void zScaleform::PauseMoviesForTRC(bool pause) {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    zSceneForEachOfType(scene, kScaleformTypeIndex, [pause](xBase* object) {
        auto* movie = static_cast<zScaleform*>(object);
        if (movie->Record().movieType.Get() == MovieTypePause) Scaleform::Coordinator::GetCoord().SetPausedByTRC(movie, pause);
    });
}
