// The save/load object and the completion of its requests.
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zSaveLoad.h"

#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSaveLoadScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/TRC/GameInterface.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"

xBase* zSaveDataNS::requestor = nullptr;
unsigned int zSaveDataNS::lastEvent = 0;
bool zSaveDataNS::reportSuccess = false;
bool zSaveDataNS::sceneLoad = false;
bool zSaveDataNS::refreshSlotInfo = false;
// Raised before a save or load is requested and lowered first thing in the completion callback.
bool g_bufferLock = false;

namespace {

TRC::SaveLoad& SaveSystem() { return TRC::trcModule->saveLoad; }

void ShowIndicator() {
    if (TRC::GameInterface* game = TRC::trcModule->gameInterface) game->ShowAutosavingIndicator();
}
void HideIndicator() {
    if (TRC::GameInterface* game = TRC::trcModule->gameInterface) game->HideAutosavingIndicator();
}

char* SerialBuffer() { return reinterpret_cast<char*>(g_xserdata.bitbuf); }
int SerialBytes() { return g_xserdata.buf_bytcnt; }

// The scene's state into the serializer, the header filled in, and the save started.
void StartSave(bool autosave) {
    // The scene state has to be in the serializer before SaveData is handed its buffer and byte
    // count below.
    zSaveLoadSaveSceneState(autosave);
    TRC::SaveDataHeader header = zSaveLoadNewHeader();
    zSaveLoadFillHeader(&header);
    // Both flags are set before the request because a save can complete inside the call; set
    // afterwards, the lock would stay on with nothing left to clear it.
    g_bufferLock = true;
    zSaveDataNS::reportSuccess = true;
    SaveSystem().SaveData(globals.autoSaveSlot, SerialBuffer(), SerialBytes(), header, zSaveDataResultCB, false);
}

// Does nothing when the request had no sender, so callers need no check of their own.
void TellRequestor(unsigned int event) {
    if (zSaveDataNS::requestor) zEntEvent(nullptr, 0, zSaveDataNS::requestor, event, nullptr, FE_NO);
}

// A user cancel counts once: it is cleared when reported.
bool TakeUserCancel() {
    if (!SaveSystem().userCancelled) return false;
    SaveSystem().userCancelled = 0;
    return true;
}

// Turns a result into events for the requestor, general event first, then the specific one. A
// successful load with reportSuccess set sends Success, then LoadDone; a load the user cancelled
// sends Failure, then LoadCancelled.
void ReportOutcome(int result, bool load) {
    if (result == TRC::kSaveResultOk || result == TRC::kSaveResultContinueWithoutSaving) {
        if (result == TRC::kSaveResultContinueWithoutSaving) TellRequestor(kEventSaveResultSpecial);
        if (zSaveDataNS::reportSuccess) {
            TellRequestor(kEventSaveResultSuccess);
            TellRequestor(load ? kEventSaveResultLoadDone : kEventSaveResultOtherDone);
        }
        return;
    }
    TellRequestor(kEventSaveResultFailure);
    // Read once into a local, since taking the cancel also clears it.
    const bool cancelled = TakeUserCancel();
    if (load) TellRequestor(cancelled ? kEventSaveResultLoadCancelled : kEventSaveResultLoadFailed);
    else TellRequestor(cancelled ? kEventSaveResultOtherCancelled : kEventSaveResultOtherFailed);
}

} // namespace

World::Entity* Zozu::zSaveLoadAsset::Create(World::EntityHandleBase* handle, zSaveLoadAsset* asset) {
    // A record that does not fit creates no object, so the fields read below are there.
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zSaveLoad* object = World::xOGEntityNew<zSaveLoad>(handle);
    if (!object) return nullptr;
    xBaseInit(object, &asset->base);
    object->linkArray = &asset->EventLinksNew;
    object->eventFunc = zSaveLoadEventCB;
    return object;
}

TRC::SaveDataHeader zSaveLoadNewHeader() { return TRC::EmptySaveDataHeader(); }

void zSaveLoadEventCB(xBase* from, xBase*, unsigned int event, Zozu::EventAny* param) {
    // Tested before the shared request state is touched; otherwise a second request would replace
    // the requestor that the running one must report to.
    if (SaveSystem().IsSaveSystemBusy()) return;
    if (from) {
        zSaveDataNS::requestor = from;
        zSaveDataNS::lastEvent = event;
        // Save and load turn this back on. Delete and the bootup check do not, so their success
        // sends no Success event, while a failure is still reported.
        zSaveDataNS::reportSuccess = false;
    }
    switch (event) {
    case kEventSaveLoadAutosave:
        // Only an autosave shows the indicator. AutoSaving is set for a plain save as well,
        // because the callback uses it to tell that there is an outcome to report.
        ShowIndicator();
        globals.AutoSaving = true;
        StartSave(true);
        break;
    case kEventSaveLoadSave:
        // Set before the request: a save refused at once completes inside it and must find it set.
        globals.AutoSaving = true;
        StartSave(false);
        break;
    case kEventSaveLoadLoad:
    case kEventSaveLoadLoadToo:
        // The load writes into the same serializer buffer that saves are sent from, hence the
        // lock. The flags come first so that a call completing at once would find them.
        g_bufferLock = true;
        zSaveDataNS::sceneLoad = true;
        zSaveDataNS::reportSuccess = true;
        SaveSystem().LoadData(globals.autoSaveSlot, SerialBuffer(), SerialBytes(), zSaveDataResultCB);
        break;
    case kEventSaveLoadDelete:
        // The scene's own requests come without a receiver, so the report names none.
        if (!param) {
            OSReport("save/load: event 0x%08X came without its parameter record; nothing changes\n", event);
            return;
        }
        // Set before the request, which may complete inside the call.
        zSaveDataNS::refreshSlotInfo = true;
        // The slot comes from the event's parameter, unlike saves and loads, which use
        // globals.autoSaveSlot.
        SaveSystem().DeleteData(static_cast<const Zozu::EventActionOneInt*>(param)->param0.Get(), zSaveDataResultCB);
        break;
    // Sets none of the flags that the callback tests before reporting.
    case kEventSaveLoadCheckSpace: SaveSystem().CheckSpace(globals.autoSaveSlot, SerialBytes(), zSaveDataResultCB); break;
    case kEventSaveLoadBootupCheck:
        zSaveDataNS::refreshSlotInfo = true;
        SaveSystem().StartBootupCheck(zSaveDataResultCB);
        break;
    // Passes no callback, so this request itself leads to no result events.
    case kEventSaveLoadForceNextSave: SaveSystem().ForceNextSave(); break;
    default: break;
    }
}

// Finishes a request in a fixed order: release the buffer, report the outcome, apply a loaded
// state, then clear the request. The requestor is cleared after the last event because
// TellRequestor sends through it.
void zSaveDataResultCB(int result) {
    globals.resettingSave = false;
    g_bufferLock = false;
    if (!globals.AutoSaving && !zSaveDataNS::sceneLoad && !zSaveDataNS::refreshSlotInfo) return;
    HideIndicator();
    ReportOutcome(result, zSaveDataNS::sceneLoad);
    if (zSaveDataNS::sceneLoad) {
        // Stricter than the report above: continuing without saving counts as a success there, but
        // only an Ok result has loaded state to apply.
        if (result == TRC::kSaveResultOk) zSaveLoadApplyLoadedState();
        // Sent for failed loads too, and after the state is applied, so it marks the end of a load
        // whatever its result.
        TellRequestor(kEventSaveResultLoadFinished);
        // Cleared so that the next save is not reported as a load.
        zSaveDataNS::sceneLoad = false;
    }
    if (zSaveDataNS::refreshSlotInfo) TellRequestor(kEventSaveResultRefreshSlots);
    gAchievementsMgr.AwardFailed();
    zSaveDataNS::requestor = nullptr;
    globals.AutoSaving = false;
}
