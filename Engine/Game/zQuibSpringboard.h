#pragma once
// The bird's springboard: a placed box where the bird, sent by his companion AI, bends over so that
// the others can bounce off his back. Nobody starts it through an interaction manager: its presence
// check links the bird to it, and the bounce action of whoever lands on the bent bird asks it,
// through checkPlayer, whether a bounce happens and how big. The device and the bent-over bird talk
// through one handshake value, quibReady: the device asks for a bounce (1 normal, 2 big, 5 the old
// man's) or for the bird to stand up (7), the bird answers that it plays the bounce, or that it waits
// again. One big bounce is allowed per Setup.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

class zQuibPlayer;
namespace Zozu {
struct zQuibSpringboardAsset;
}

class zQuibSpringboard : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 21;
    /// eContextActionID_Springboard.
    static constexpr int kContextID = 17;
    /// Sent to the device on every landing that qualifies, also a test one.
    static constexpr uint32_t kEventAnyBounce = 0x92E5F7AE;
    static constexpr uint32_t kEventBounce = 0x0B28B186;
    static constexpr uint32_t kEventBigBounce = 0x92E63816;
    static constexpr uint32_t kEventOsricBounce = 0x2BEEEE82;
    /// The companion's springboard action ended while the bird was still bent over.
    static constexpr uint32_t kEventCompanionRelease = 0x182C8512;

    /// The handshake's values.
    enum QuibReady : int {
        kWaiting = 0,          ///< the bird is bent over and waits (written by the bird)
        kBounceDue = 1,        ///< the device asks for a normal bounce
        kBigBounceDue = 2,     ///< ... for a big bounce
        kBouncing = 3,         ///< the bird plays the normal bounce
        kBigBouncing = 4,      ///< ... the big bounce
        kOsricBounceDue = 5,   ///< the device asks for the old man's bounce
        kOsricBouncing = 6,    ///< the bird plays it
        kStandUp = 7,          ///< the device asks the bird to stand up
    };

    zQuibSpringboard() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::zQuibSpringboardAsset* record);
    /// The box, heights, packages and the boy's icon from the record; one big bounce allowed again.
    void Setup() override;
    /// Alive as the record says and waiting again; every bird lets go of it.
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// Nobody starts the springboard through an interaction manager; its presence links the bird.
    bool CanStart(zPlayer*) override { return false; }
    /// The boy's icon shows over the player.
    void Start(zPlayer* p) override;
    void Stop(zPlayer* p) override;
    /// Offers the bird, sent by his companion AI and standing in the box, the springboard and links him.
    void ContextCheckForPresence(zPlayer* p) override;
    /// The boy's icon while the device is alive and shows it.
    void TimeStep(float dt) override;
    /// The bird's, the dog's, the old man's and the boy's packages; none for anybody else.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// Whether the player jumping or falling onto the bent bird bounces; with `bounce` it arms the
    /// bounce and sends its event.
    bool checkPlayer(zPlayer* player, bool bounce);
    /// Whether `point` lies inside or on the placed box.
    bool InBox(const xVec3& point) const;

    /// A big bounce is left: set by Setup, spent by a big bounce, earned again by the boy letting go
    /// of jump while he bounces.
    bool canBigBounce = false;
    zQuibPlayer* quib = nullptr; ///< the bird it linked last
    int quibReady = kWaiting;
    bool Alive = false;
    bool drawJoryIcon = false;
    xEntFrame frame{};           ///< only its matrix: the box
    float quibHeight = 0.0f;     ///< the bird's capsule height when he qualified
    float bias = 0.0f;
    xVec3 quibPos{0.0f, 0.0f, 0.0f};
    xVec3 quibDir{0.0f, 0.0f, 0.0f};
    float bounceHeight = 0.0f;   ///< above the bird, units
    float bigBounceHeight = 0.0f;
    zInWorldIcon iconJory;       ///< calls the boy over while the bird is bent
    const Zozu::zQuibSpringboardAsset* asset = nullptr; ///< the record, or null
    zAnimPackage* quibSpringboardAnim = nullptr;
    zAnimPackage* boskSpringboardAnim = nullptr;
    zAnimPackage* osricSpringboardAnim = nullptr;
    zAnimPackage* jorySpringboardAnim = nullptr;

private:
    void TakeRecord(const Zozu::zQuibSpringboardAsset* record);
    bool boxUsable = false; ///< every edge of the box has a length
};
