#pragma once
// The game's only way to the save system: slot-numbered requests (slots 1 to 3) that report through
// a completion callback. The base is a save system without storage: the boot check, the enumeration,
// loads and saves succeed at once; copy and delete do nothing and never call back.

#include "Source/Engine/TRC/SaveDataHeader.h"

namespace TRC {

class SaveLoadBase {
public:
    virtual ~SaveLoadBase() = default;

    /// Module start-up.
    virtual void Startup();
    /// One step, once per frame.
    virtual void Update();
    /// Checks the slot files at boot.
    virtual void StartBootupCheck(void (*cb)(int));
    /// Reads the slot headers; returns 0.
    virtual int EnumerateFiles(void (*cb)(int));
    virtual void PrepData();
    /// Loads `size` bytes of a slot's payload into `data`.
    virtual void LoadData(int slot, char* data, int size, void (*cb)(int));
    /// Saves `size` bytes of `data` into a slot under `header`. The bool is not used.
    virtual void SaveData(int slot, const char* data, int size, SaveDataHeader header, void (*cb)(int), bool);
    /// The slot's header as last read or written, or null.
    virtual SaveDataHeader* GetSaveDesc(int slot);
    virtual void CopyData(int from, int to, void (*cb)(int));
    /// Empties a slot.
    virtual void DeleteData(int slot, void (*cb)(int));
    /// Whether the game may save.
    virtual void SetSaveEnabled(bool enabled);
    virtual bool IsSaveSystemBusy();
    virtual bool IsFreeingResources();

    int userCancelled = 0;             ///< the game's; the save system does not use it
    bool lastRequestSucceeded = false; ///< the game's; the save system does not use it
    bool saveEnabled = false;
};

} // namespace TRC
