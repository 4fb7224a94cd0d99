/*
 * Turns slot-numbered requests into file requests on g_saveData, which is stepped by Update and
 * holds the buffers that Startup allocates. A request checks its slot first, then records it in
 * lastSlotIdx and in the shared name template, and only then hands over. A refused slot therefore
 * leaves both untouched. SaveErrorMsgBox reads lastSlotIdx to know which slot to empty.
 */
#include "Source/Engine/TRC/SaveLoad.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/SaveFile.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace TRC {

namespace {

constexpr int kSlotCount = 3;
// 87520 - 12 = 87508 bytes, 16 more than kSavePayloadSize, because the slack may be used too.
constexpr int kMaxPayload = kSaveFileSize - kSaveHeaderSize;
// The one name template; it keeps the digit of the last slot-numbered request.
char gSlotFileName[] = "defaultx.sav";
// Index of the 'x' in "defaultx.sav"; slot 2 gives "default2.sav".
constexpr int kSlotDigit = 7;

// Calls back before returning, so the requester hears of a refusal inside its own call; the result
// is always false, for use as a check's result.
bool Refuse(const char* what, const char* why, int value, void (*cb)(int)) {
    OSReport("SaveLoad: %s refused: %s (%d)\n", what, why, value);
    if (cb) cb(kSaveResultFailed);
    return false;
}

bool ValidSlot(const char* what, int slot, void (*cb)(int)) {
    return slot >= 1 && slot <= kSlotCount ? true : Refuse(what, "the slot is not 1 to 3", slot, cb);
}

bool ValidPayload(const char* what, int size, bool hasData, void (*cb)(int)) {
    if (size < 0 || size > kMaxPayload) return Refuse(what, "the payload does not fit a slot file", size, cb);
    return size == 0 || hasData ? true : Refuse(what, "no payload", size, cb);
}

// Takes the slot into the template; the caller has checked it.
void UseSlot(int slot) { gSlotFileName[kSlotDigit] = static_cast<char>('0' + slot); }

void* AllocSaveBuffer(int size) { return Memory::AllocGlobalHeap(static_cast<unsigned long>(size), Memory::GlobalHeapMain, 32, eMemMgrTag_SaveLoad, false); }

} // namespace

void SaveLoad::Startup() {
    saveEnabled = true;
    // Only missing buffers are allocated, so a repeated start keeps those already there.
    if (!g_saveData.internalBuffer) {
        g_saveData.internalBuffer = static_cast<char*>(AllocSaveBuffer(kSaveFileSize));
        g_saveData.internalBuffSize = g_saveData.internalBuffer ? kSaveFileSize : 0;
    }
    if (!g_saveData.waitingImage) g_saveData.waitingImage = static_cast<char*>(AllocSaveBuffer(kSaveFileSize));
    if (!g_saveData.copyBuffer) g_saveData.copyBuffer = static_cast<char*>(AllocSaveBuffer(g_saveData.copyBufferSize));
    // Zero ticks means that no save time has been set yet; a later start keeps the time already
    // there.
    if (g_saveData.lastSaveTime.ticks == 0) {
        g_saveData.lastSaveTime = System::GetStartupTime();
        g_saveData.ForceNextSave();
    }
}

void SaveLoad::Update() { g_saveData.Update(0.0f); }

void SaveLoad::StartBootupCheck(void (*cb)(int)) {
    g_saveData.StartBootupCheck(cb);
    SetSaveEnabled(true);
}

int SaveLoad::EnumerateFiles(void (*cb)(int)) {
    g_saveData.StartEnumeration(cb);
    return 0;
}

void SaveLoad::PrepData() {}

void SaveLoad::LoadData(int slot, char* data, int size, void (*cb)(int)) {
    if (!ValidSlot("load", slot, cb)) return;
    lastSlotIdx = slot;
    UseSlot(slot);
    g_saveData.Read(gSlotFileName, EmptySaveDataHeader(), data, size, cb, nullptr);
}

void SaveLoad::SaveData(int slot, const char* data, int size, SaveDataHeader header, void (*cb)(int), bool) {
    if (!ValidSlot("save", slot, cb) || !ValidPayload("save", size, data != nullptr, cb)) return;
    // The header is a copy, so the caller's own stays unchanged while the slot is marked as used.
    header.empty = 0;
    lastSlotIdx = slot;
    UseSlot(slot);
    const uint32_t crc = OSCalcCRC32(data, static_cast<uint32_t>(size));
    header.saveDataCRC = crc;
    OSReport("Save data CRC 0x%X\n", crc);
    g_saveData.Write(gSlotFileName, slot, header, data, size, cb, nullptr);
}

SaveDataHeader* SaveLoad::GetSaveDesc(int slot) {
    // Slot 2 is entry 1 and needs a curFileCount of at least 2; the pointer leads into the live
    // table, not to a copy.
    return slot >= 1 && slot - 1 < g_saveData.curFileCount ? &g_saveData.headerData[slot - 1] : nullptr;
}

void SaveLoad::CopyData(int from, int to, void (*cb)(int)) {
    if (!ValidSlot("copy", from, cb) || !ValidSlot("copy", to, cb)) return;
    lastSlotIdx = to;
    UseSlot(to);
    ForceNextSave();
    // The template holds a single digit, here the target's, so the source name needs its own
    // array.
    char fromName[] = "defaultx.sav";
    fromName[kSlotDigit] = static_cast<char>('0' + from);
    g_saveData.Copy(fromName, gSlotFileName, to, cb);
}

void SaveLoad::DeleteData(int slot, void (*cb)(int)) {
    if (!ValidSlot("delete", slot, cb)) return;
    lastSlotIdx = slot;
    UseSlot(slot);
    ForceNextSave();
    g_saveData.Write(gSlotFileName, slot, EmptySaveDataHeader(), nullptr, 0, cb, nullptr);
}

bool SaveLoad::IsSaveSystemBusy() { return TRC::IsSaveSystemBusy(); }

bool SaveLoad::IsFreeingResources() { return g_saveData.curRequest == kSaveStateFreeingResources; }

void SaveLoad::CheckSpace(int slot, int size, void (*cb)(int)) {
    if (!ValidSlot("space check", slot, cb)) return;
    lastSlotIdx = slot;
    UseSlot(slot);
    // There is no data pointer to test here, so hasData is passed as true and only the size
    // counts.
    if (IsShutdownInProgress() || !ValidPayload("space check", size, true, cb)) return;
    g_saveData.StartSpaceCheck(gSlotFileName, size, cb);
}

void SaveLoad::ForceNextSave() { g_saveData.ForceNextSave(); }

void SaveLoad::SetupImages(uint64_t bannerId, const uint64_t* iconIds) { g_saveData.SetupImages(bannerId, iconIds); }

} // namespace TRC
