#pragma once
// Sound banks: a domain's asset naming an event project ("NAME.fdp"); while its entity lives, the
// project's event file ("NAME.fev", in the language's media folder, else the "EN_US" one) is loaded.

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

namespace World {

/// The bank asset's blob: 4 bytes, then the NUL-terminated bank name.
struct SoundBankWrap {
    static Entity* Create(EntityHandleBase* handle, SoundBankWrap* data);
};

/// A loaded bank; it releases its project when deactivated.
class xOGEntitySoundBankWrap : public xOGEntity {
public:
    void Deactivate() override;
    uint64_t assetID = 0;
};

} // namespace World

/// Loads a bank and records it; false (reported) for a bad name or a full table.
bool LoadSoundBank(uint64_t assetID, const char* bankName);
/// Releases table entry i: its sounds stop and leave the registry, the last entry moves into slot i
/// and the project is released.
void ReleaseSoundBankByIndex(int32_t i);
/// Banks loaded now, and the name of entry i.
int32_t SoundBankCount();
const char* SoundBankName(int32_t i);
