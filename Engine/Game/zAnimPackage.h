#pragma once
// An animation package: one character's animation blobs for states that every playable character
// shares. Devices, traversal spots and hazards find their packages at setup, and a shared state
// asks the package of the entering character for its blob as it is entered.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/ePlayerName.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

#include <cstdint>

/// One item's blobs; those not found, and those its kind does not use, are null.
struct AnimEntry {
    uint32_t stateID;
    ePlayerName characterName;
    void* rawData;  ///< the blob, or the middle variation
    void* rawDataL; ///< the left variation
    void* rawDataR; ///< the right variation
};

class zAnimPackage : public World::xOGEntity {
public:
    /// Finds the blobs of every item.
    void Init(Zozu::AnimPackage* record);
    /// The blob for the character and the state ID, from the first such item: variation 0 the left,
    /// 2 the right, any other the middle one; null when the package has none.
    void* GetRawData(ePlayerName player, uint32_t animID, int variation) const;

    Zozu::AnimPackage* asset = nullptr;
    const char* variationID = nullptr;
    AnimEntry* entries = nullptr; ///< one per item
};

/// The character of an item's character code.
ePlayerName zAnimPackageCharacter(uint8_t code);
/// The package object of that id, or null (for 0, an id without handle, or one of another type).
zAnimPackage* zAnimPackageFindPackage(uint64_t uid);
