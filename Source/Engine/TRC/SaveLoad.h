#pragma once
// The save front end over the NAND save data: slot numbers become the slot files "default1.sav" to
// "default3.sav", a save gets the checksum of its payload, and the save data's state machine is
// stepped once per frame. Slots outside 1 to 3 and payloads that do not fit a slot file are refused
// with the failure code (7), as is any request while another one runs.

#include "Source/Engine/TRC/SaveLoadBase.h"

#include <cstdint>

namespace TRC {

class SaveLoad : public SaveLoadBase {
public:
    /// Switches saving on, gives the save data its file buffers (the file image, the image of a save
    /// that waits, the copy buffer), and dates the last save 240 seconds back so that the first save
    /// is written at once.
    void Startup() override;
    void Update() override;
    void StartBootupCheck(void (*cb)(int)) override;
    /// Empties the three slot headers and reads them anew; nothing starts while a shut-down is pending.
    int EnumerateFiles(void (*cb)(int)) override;
    void PrepData() override;
    void LoadData(int slot, char* data, int size, void (*cb)(int)) override;
    void SaveData(int slot, const char* data, int size, SaveDataHeader header, void (*cb)(int), bool) override;
    SaveDataHeader* GetSaveDesc(int slot) override;
    /// Copies slot `from`'s file whole, as it is (its checksum is not tested), into slot `to`.
    void CopyData(int from, int to, void (*cb)(int)) override;
    /// Writes the empty header and zeros into the slot's file at once (not held back by the save
    /// interval); a save of the slot that waits for the interval is cancelled.
    void DeleteData(int slot, void (*cb)(int)) override;
    bool IsSaveSystemBusy() override;
    bool IsFreeingResources() override;

    /// Whether NAND holds room for a slot's file of `size` payload bytes; tells the UI movies whether
    /// the file is there already.
    void CheckSpace(int slot, int size, void (*cb)(int));
    /// Lets the next save be written at once.
    void ForceNextSave();
    /// The banner image and the first icon for the save banner, by texture asset id (0: none).
    void SetupImages(uint64_t bannerId, const uint64_t* iconIds);

    int lastSlotIdx = 0; ///< slot of the last slot-numbered request
};

} // namespace TRC
