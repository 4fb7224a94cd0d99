#pragma once
// A rope cut: a box where the boy saws through a rope. He may start anywhere inside the box, even in
// mid-jump; he cuts where he stands, facing the rope. His rope-cut action carries out the success
// (the script, the done event, the device used up); the device only offers itself.

#include "Engine/Game/zPryBox.h"

namespace Zozu {
struct zRopeCutAsset;
}

class zRopeCut : public zPryBox {
public:
    static constexpr int kInteractionType = 28;
    /// eContextActionID_RopeCut.
    static constexpr int kContextID = 28;
    static constexpr uint32_t kEventRopeCutDone = 0x8726D545;
    static constexpr uint32_t kEventRopeCutOff = 0xA33E981C;
    static constexpr uint32_t kEventRopeCutOn = 0x2AF356E5;

    zRopeCut() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::zRopeCutAsset* record);
    /// Alive as the record says, the rope's place, the package, the box and the icon.
    void Setup() override;
    /// The base's reset, then alive as the record says, the record's base and the icon.
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// The base's test, alive, inside the box; whatever the player is doing.
    bool CanStart(zPlayer* player) override;
    /// The cut as an activity offer; it becomes the boy's rope cut.
    void ContextCheckForActivity(zPlayer* player) override;
    /// Where the player stands.
    void GetStartPosition(zPlayer* player, xVec3& out) override;
    /// Horizontally toward the rope; no facing when he stands right under it.
    void GetStartDirection(zPlayer* player, xVec3& out) override;
    /// The boy's package; none for anybody else.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// The record reload, the rope-cut-off and rope-cut-on events, besides the icon device's.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    xVec3 dirLoc{0.0f, 0.0f, 0.0f}; ///< the point the boy faces while cutting
    const Zozu::zRopeCutAsset* asset = nullptr;
    zAnimPackage* joryRopeCutAnim = nullptr;
};
