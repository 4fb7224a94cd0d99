#pragma once
// Crawl spaces: a tunnel between two entry points that only the dog passes through. While the dog
// stands in the tunnel's box in a ground state, the crawl space links the dog to itself, offers the
// crawl context action and notes the end it entered by; the dog's crawl action then pulls the dog
// along the tunnel every frame with movePlayer. The tunnel may ride on moving geometry: its entry
// points follow its drive frame.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"

namespace Zozu {
struct zCrawlAsset;
}

class zCrawl : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 12;
    /// eContextActionID_Crawl.
    static constexpr int kContextID = 15;
    /// Entry points equal on an axis are set apart on it by this much.
    static constexpr float kEntryNudge = 0.01f;
    /// Seconds before a dog that was taken in may be taken again.
    static constexpr float kCrawlCooldown = 1.5f;
    /// The share of the way to the path's target the dog is pulled per second.
    static constexpr float kPullRate = 2.5f;
    static constexpr uint32_t kEventCrawlStarted = 0xDC894846;
    static constexpr uint32_t kEventCrawlEnded = 0xA33B652F;

    /// Where a dog keeps its crawl state: the crawl space it is linked to and its cool-down.
    struct DogCrawlState {
        zCrawl** crawlLink = nullptr;
        float* isCrawling = nullptr;
    };
    /// The dog's class registers where its crawl state lives (its crawlLink and isCrawling); a
    /// player for whom it answers neither is drive-linked in the box but never taken into a tunnel.
    static DogCrawlState (*dogCrawlState)(zPlayer* dog);

    int GetType() override { return kInteractionType; }
    /// The dog never starts a crawl space through its interaction manager, only through its presence.
    bool CanStart(zPlayer*) override { return false; }
    /// Takes the record and its links.
    void Init(const Zozu::zCrawlAsset* record);
    /// Entry points (nudged apart), box, package, flags and icon from the record; a box with an axis
    /// of no length is refused with a message and never holds the dog.
    void Setup() override;
    /// As the record says again; no dog stays linked to it.
    void Reset() override;
    /// The use icon's frame while the crawl space is alive.
    void TimeStep(float dt) override;
    /// The icon over the first entry point, lifted by the record's offset.
    void SetupIcons() override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Links a dog standing in the box in a ground state and offers the crawl.
    void ContextCheckForPresence(zPlayer* player) override;
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;

    xMat4x3* DriveGetCurMat() override { return &frame.mat; }
    /// Notes the entry points relative to the frame; answers false, as the device does.
    bool DrivePrep(World::xOGEntity*) override;
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// The frame follows its driver, and the entry points with it.
    void DriveCauseMove(xMat4x3* parent, xMat4x3* relMat, xMat4x3* lastMat, xMat4x3* oldMat, bool rotate, bool yaw, float givenYaw,
                        float dt) override;

    /// A frame's pull of the dog along the tunnel, forward (direction +1) or back (-1); forward, it
    /// first turns the dog to face along the tunnel. Whether the dog is still inside the box.
    bool movePlayer(float dt, float direction, zPlayer* dog);
    /// The dog's proxy position lies inside the box, faces included; false while the crawl space is
    /// disabled or not alive.
    bool Inside(zPlayer* dog) const;

    bool Auto = false;     ///< the dog crawls on without the stick
    bool Alive = false;
    bool aIsEntry = true;  ///< the dog entered at A
    xEntFrame frame{};     ///< the tunnel's drive frame; its matrix is the box
    xMat4x3 originalMat{}; ///< the box at set-up
    float moveSpeed = 0.0f;
    float pointLength = 0.0f; ///< distance from A to B
    float pointTime = 0.0f;   ///< the dog's progress along the tunnel
    xVec3 entryA{}, entryB{};
    xVec3 entryDir{};         ///< from the far end toward the entry
    xVec3 Ra{}, Rb{};         ///< the entry points relative to the frame's position
    const Zozu::zCrawlAsset* asset = nullptr;
    zAnimPackage* boskAnimCrawl = nullptr;
    bool boxUsable = false;   ///< every axis of the box has a length
};
