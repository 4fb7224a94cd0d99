#pragma once
// The save/load object: level logic and menus ask it by event to save, load, delete or check the game
// data. Each request becomes one asynchronous operation of the console's save system; when that
// reports back, the requestor gets result events, a loaded state is applied to the scene and the
// autosave indicator goes away. Requests while the save system is busy are ignored.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"
#include "Source/Engine/TRC/SaveDataHeader.h"

/// Request events.
constexpr unsigned int kEventSaveLoadAutosave = 0x522E07F4;
constexpr unsigned int kEventSaveLoadSave = 0x55EB2461;
constexpr unsigned int kEventSaveLoadLoad = 0x54FEA4E2;
constexpr unsigned int kEventSaveLoadLoadToo = 0xE64E54F7;
constexpr unsigned int kEventSaveLoadDelete = 0x17E93B23; ///< slot as a signed 16-bit parameter
constexpr unsigned int kEventSaveLoadCheckSpace = 0x0D462C0B;
constexpr unsigned int kEventSaveLoadBootupCheck = 0x611F16F2;
constexpr unsigned int kEventSaveLoadForceNextSave = 0xED108C37;

/// Result events sent to the requestor.
constexpr unsigned int kEventSaveResultSpecial = 0x3FECFE14;   ///< the player chose to go on without saving
constexpr unsigned int kEventSaveResultSuccess = 0x715338DA;
constexpr unsigned int kEventSaveResultLoadDone = 0xC3965F83;  ///< after success, for a load
constexpr unsigned int kEventSaveResultOtherDone = 0xD8A48C88; ///< after success, for another request
constexpr unsigned int kEventSaveResultFailure = 0xC46D20ED;
constexpr unsigned int kEventSaveResultLoadCancelled = 0x7F702294;
constexpr unsigned int kEventSaveResultLoadFailed = 0xD9E3426A;
constexpr unsigned int kEventSaveResultOtherCancelled = 0xF0F1386B;
constexpr unsigned int kEventSaveResultOtherFailed = 0x99C6FCDF;
constexpr unsigned int kEventSaveResultLoadFinished = 0xE9A9541F;
constexpr unsigned int kEventSaveResultRefreshSlots = 0x611F16F2;

class zSaveLoad : public World::xOGEntity {};

void zSaveLoadEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* param);
/// The completion callback of every request: TRC::kSaveResultOk and kSaveResultContinueWithoutSaving
/// are successes, any other result a failure.
void zSaveDataResultCB(int result);
/// The header a save starts from: version 2, empty, everything else 0; the scene fills it in.
TRC::SaveDataHeader zSaveLoadNewHeader();

/// The request under way, shared by every save/load object.
namespace zSaveDataNS {
extern xBase* requestor;        ///< the object that sent the current request, null when idle
extern unsigned int lastEvent;  ///< the request's event
extern bool reportSuccess;      ///< success events go back to the requestor
extern bool sceneLoad;          ///< a load is under way
extern bool refreshSlotInfo;    ///< a bootup check or delete was asked for; stays set
} // namespace zSaveDataNS

/// The serializer's buffer is held by a save or load, from its request to its completion.
extern bool g_bufferLock;
