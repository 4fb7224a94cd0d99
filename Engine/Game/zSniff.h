#pragma once
// Sniff areas: trigger volumes with objects buried in them, which the dog follows by their scent and
// digs up. His sniff action moves him through an area at the area's own pace and asks every area of
// the scene to unearth what lies under his nose.

#include "Engine/Core/x/xMath3.h"
#include "Engine/Game/zInteractionVYRN.h"

/// One object buried in a sniff area.
struct zSniffBuried {
    xVec3 pos{0.0f, 0.0f, 0.0f}; ///< where it lies
    bool buried = true;
};

// Waits for Interactive devices: the sniff area itself (its record with its trigger volume and list
// of buried collectibles, its presence check that links the dog, placing and showing an unearthed
// collectible with its physics, its sniff effect, its animation package, and the scene's list of
// its areas); until then an area is a box with its buried points, listed while it exists.
class zSniff : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 17;
    /// The dog's pace through an area, units a second.
    static constexpr float kSniffSpeed = 1.3f;
    /// A buried object nearer to the dog than this, squared, is dug up.
    static constexpr float kDigReachSq = 3.375f;
    /// The point tested against the volume is raised this much.
    static constexpr float kInBoxRise = 0.1f;

    /// Joins the scene's list of sniff areas, at its end.
    zSniff();
    ~zSniff() override;
    int GetType() override { return kInteractionType; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override { return name == PLAYER_BOSK ? boskAnim : nullptr; }

    /// The area is enabled and the point, raised a little, lies in its volume (faces included).
    bool inBox(const xVec3& point) const;
    /// Moves the dog's frame dt x kSniffSpeed along the heading; nothing for no time.
    void movePlayer(float dt, float heading, zPlayer* dog);
    /// Unearths the first still-buried object nearer than kDigReachSq (squared) to the dog's proxy.
    void DigUpObject();

    /// The scene's sniff areas in list order.
    static zSniff* First() { return first_; }
    zSniff* Next() const { return next_; }

    xBox volume{};                     ///< the trigger volume
    zSniffBuried* items = nullptr;     ///< the buried objects, in list order
    int itemCount = 0;
    zPlayer* bosk = nullptr;           ///< the dog
    zAnimPackage* boskAnim = nullptr;  ///< the dog's clips, or null

private:
    static inline zSniff* first_ = nullptr;
    zSniff* next_ = nullptr;
};
