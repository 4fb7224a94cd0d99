#pragma once
// Sniff areas: a trigger volume with candidate spots, one of which holds a buried object. While the
// dog sniffs, the spots in a cone before him are revealed for a while; standing by a revealed spot
// he is offered the dig, which unearths the object at the real spot and switches the area off, or
// only tells the object so at a decoy.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"

#include <cstdint>

class zFloatingCollectible;
class xEnt;
class zBoskPlayer;

namespace FX {
struct zFXSpawn;
}

namespace Zozu {
struct zSniffAsset;
}

/// Where a candidate spot stands in its life: set up, hidden, revealed by the sniff, unearthed.
enum buriedObjectStatus : uint32_t {
    buried_firstReveal = 0, ///< after set-up and reset; the next step hides the object
    buried_hidden = 1,
    buried_revealed = 2, ///< the reveal effect plays; the dog may dig here
    buried_showing = 3,  ///< unearthed; never revealed or unearthed again until reset
};

/// One candidate spot of a sniff area.
struct buried {
    FX::zFXSpawn* fxSpawnPtReveal; ///< the pooled reveal effect, or null
    bool real;                     ///< this spot holds the object
    float exposureTime;            ///< seconds the reveal has left
    buriedObjectStatus status;
    xVec3 pos;
};

class zSniff : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 17;
    /// eContextActionID_Sniff, and the dig's eContextActionID_Dig.
    static constexpr int kContextID = 20;
    static constexpr int kDigContextID = 21;
    /// The dog's pace through an area, units a second.
    static constexpr float kSniffSpeed = 1.3f;
    /// A revealed spot nearer to the dog than this, squared, may be dug.
    static constexpr float kDigReachSq = 3.375f;
    /// The point tested against the volume is raised this much.
    static constexpr float kInBoxRise = 0.1f;
    /// The sniff cone: its full angle in degrees, its length and the height difference it reaches.
    static constexpr float kSniffAngle = 60.0f;
    static constexpr float kSniffLength = 6.0f;
    static constexpr float kSniffHeight = 2.0f;
    /// The record's kinds of buried object.
    static constexpr uint8_t kBuriedCollectible = 0;
    static constexpr uint8_t kBuriedEntity = 1;
    static constexpr uint32_t kEventUnearthed = 0xB51AF549;
    static constexpr uint32_t kEventFound = 0x752D90BB;
    static constexpr uint32_t kEventEmptyDig = 0x7390E66A;
    static constexpr uint32_t kEventDeactivate = 0x2F6B24D5;
    static constexpr uint32_t kEventActivate = 0x12428240;
    static constexpr uint32_t kEventBury = 0x7F7919ED;
    static constexpr uint32_t kEventReveal = 0xFBDFFE1A;

    ~zSniff() override;
    int GetType() override { return kInteractionType; }
    /// The base's test, the dog idle, walking, running or landing inside the area, not ballooning.
    bool CanStart(zPlayer* player) override;
    /// The record, the event callback, its links, the reveal template and the trigger.
    void Init(Zozu::zSniffAsset* record);
    /// The dog, the buried object hidden, the spots, the real one and the icon.
    void Setup() override;
    /// Alive as the record says, the object hidden again, a new real spot, the icon.
    void Reset() override;
    /// The icon, the sniff cone's reveals and the reveals running out.
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// The dig, by a revealed spot within reach of the dog.
    void ContextCheckForActivity(zPlayer* player) override;
    /// The sniff, while the dog may start it; else the icon.
    void ContextCheckForPresence(zPlayer* player) override;
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override { return name == PLAYER_BOSK ? boskAnimSniff : nullptr; }
    /// The icon over the trigger, raised by the record's offset and 2.5.
    void SetupIcons() override;
    /// Every spot's reveal effect stopped and back in the pool.
    virtual void SceneExit();

    /// The area is alive and enabled, and the point, raised a little, lies in its trigger.
    bool inBox(const xVec3& point) const;
    /// Unearths the first revealed spot within reach of the dog.
    void DigUpObject();
    /// Moves the dog's frame `amount` x kSniffSpeed along the angle; nothing for no amount.
    bool movePlayer(float amount, float angle, zPlayer* dog);
    /// Where the real spot lies while it is still to be found; false (and `out` untouched) otherwise.
    bool GetNextObjectPos(xVec3& out) const;
    /// The point Q lies strictly inside the horizontal triangle P, A, B and less than
    /// kSniffHeight above or below P.
    static bool inTri(const xVec3& p, const xVec3& a, const xVec3& b, const xVec3& q);

    xEnt* trigger = nullptr;
    xMat4x3 matrix{}; ///< the orientation every reveal effect is given
    buried* objects = nullptr; ///< objectCount spots in list order; null for none
    uint32_t objectCount = 0;
    Zozu::zSniffAsset* asset = nullptr;
    xEnt* buriedObject = nullptr;                        ///< the buried object of kind 1
    zFloatingCollectible* buriedCollectible = nullptr; ///< the buried object of kind 0
    uint32_t collType = 0; ///< the buried body's collision filter as set-up found it
    zBoskPlayer* bosk = nullptr;
    zAnimPackage* boskAnimSniff = nullptr;
    FX::zFXSpawn* fxSpawnPtReveal_Asset = nullptr; ///< the reveal template, or null

private:
    /// The buried object out of sight and out of the physics world.
    void HideBuriedObject();
    /// The buried object seen and touchable again where it stands.
    void ShowBuriedObject();
    /// The first revealed spot within reach of the dog's proxy, or null.
    buried* RevealedSpotInReach() const;
    /// Every spot's effect back to the pool, unrevealed and not real, then a new real spot.
    void ChooseRealSpot();
    void FreeSpots();
    /// The candidate spots from the record's markers (`fallback` for a first spot without one), one of
    /// them chosen as the real one, then the icons.
    void SetupSpots(const xVec3& fallback);

    buried* ownedObjects_ = nullptr; ///< the spots this area allocated, which it frees
};
