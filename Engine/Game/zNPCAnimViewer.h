#pragma once
// The NPC of the animation viewer: placed only to play through a character's animations under the
// viewer logic. It has no behaviour tree, steering or combat; it makes its logic and its body
// itself when activated, and wears the character the viewer names.

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCRegistry.h"

#include <cstdint>

struct xAnimTable;

class zNPCAnimViewer : public zNPCBase {
public:
    /// The viewer's kind: no creators; its table is the viewer's.
    class Type : public zNPCType {
    public:
        Type() { createAnimTable = &CreateAnimTable; }
        /// The viewer's slots that describe an animation.
        static void CreateAnimTable(xAnimTable* table);
    };

    /// Made as the viewer kind.
    zNPCAnimViewer();

    /// The character to wear: the one the viewer names, or `fallback` when it names none.
    static uint64_t ModelAssetID(uint64_t fallback);

    /// Makes the viewer logic and the body from the NPC factory; with no room there, deactivates
    /// and reports failure.
    bool Activate(const zNPCStatus* status) override;
    void DeactivateNPC(zNPCStatus* status) override;
    void Render() override;
    void Update(float dt) override;
};
