#pragma once
// A pry point: a box where the old man levers something open with his cane. He may start inside the
// box while idle, walking, running or landing; he stands and faces as its direction marker says;
// when his pry succeeds the point switches itself off, runs its script, signals itself and its icon
// goes for good.

#include "Engine/Game/zPryBox.h"

namespace Zozu {
struct zPryAsset;
}

class zPry : public zPryBox {
public:
    static constexpr int kInteractionType = 27;
    /// eContextActionID_Pry.
    static constexpr int kContextID = 26;
    static constexpr uint32_t kEventPryDone = 0xFE746CE8;
    static constexpr uint32_t kEventPryOff = 0x19C82A77;
    static constexpr uint32_t kEventPryOn = 0x1B837570;

    zPry() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::zPryAsset* record);
    /// Alive as the record says, the marker's place and facing, the package, the box and the icon.
    void Setup() override;
    /// Alive as the record says, the record's base, the icon; marker and box stay.
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// The base's test, alive, the old man idle, walking, running or landing, inside the box.
    bool CanStart(zPlayer* player) override;
    /// The pry as an activity offer; it becomes the old man's pry point.
    void ContextCheckForActivity(zPlayer* player) override;
    void GetStartPosition(zPlayer*, xVec3& out) override { out = dirLoc; }
    void GetStartDirection(zPlayer*, xVec3& out) override { out = dirRot; }
    /// The old man's package; none for anybody else.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// The record reload, the pry-off and pry-on events, besides the icon device's.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// The old man has prised it open: off, "Run" to the script, the pry-done event to itself, the
    /// icon gone.
    void PrySuccess();
    /// The record opens without presses.
    bool OneShot() const;

    bool Alive = false;
    zAnimPackage* osricPryAnim = nullptr;
    xVec3 dirRot{0.0f, 0.0f, 0.0f}; ///< the marker's facing; none without a marker
    xVec3 dirLoc{0.0f, 0.0f, 0.0f}; ///< the marker's place; the origin without a marker
    const Zozu::zPryAsset* asset = nullptr;
    bool reportedNoMarker = false; ///< a missing marker is reported once
};
