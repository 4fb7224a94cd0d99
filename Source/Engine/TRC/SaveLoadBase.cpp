/*
 * Gives each request a default that needs no storage, so a derived class overrides only what it
 * supports; saveEnabled is real state, and SaveLoad inherits its setter unchanged.
 */
#include "Source/Engine/TRC/SaveLoadBase.h"

namespace TRC {

namespace {
// Runs the callback inside the request itself, so the caller must be ready for the answer before
// asking.
void Succeed(void (*cb)(int)) {
    if (cb) cb(0);
}
} // namespace

void SaveLoadBase::Startup() {}
void SaveLoadBase::Update() {}
void SaveLoadBase::StartBootupCheck(void (*cb)(int)) { Succeed(cb); }
int SaveLoadBase::EnumerateFiles(void (*cb)(int)) {
    Succeed(cb);
    return 0;
}
void SaveLoadBase::PrepData() {}
void SaveLoadBase::LoadData(int, char*, int, void (*cb)(int)) { Succeed(cb); }
void SaveLoadBase::SaveData(int, const char*, int, SaveDataHeader, void (*cb)(int), bool) { Succeed(cb); }
SaveDataHeader* SaveLoadBase::GetSaveDesc(int) { return nullptr; }
void SaveLoadBase::CopyData(int, int, void (*)(int)) {}
void SaveLoadBase::DeleteData(int, void (*)(int)) {}
void SaveLoadBase::SetSaveEnabled(bool enabled) { saveEnabled = enabled; }
bool SaveLoadBase::IsSaveSystemBusy() { return false; }
bool SaveLoadBase::IsFreeingResources() { return false; }

} // namespace TRC
