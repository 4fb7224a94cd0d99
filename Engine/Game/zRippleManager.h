#pragma once
// Water ripples where objects touch water: a fixed table of 100 ripples, each placed at a report,
// playing the water-surface ripple effect on a borrowed pooled spawn point, kept alive for a second
// after its last report and then given back. Snakes ask it for the ripple an enemy should chase.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;

namespace FX {
struct zFXSpawn;
}

/// Whether a table element's effect is still to be started.
enum eRippleCreateMode : int32_t { eRippleCreateMode_False = 0, eRippleCreateMode_Normal = 1 };

/// One ripple of the table; in use while it holds a spawn point or waits for one.
struct RippleTableElement {
    xVec3 pos;
    float aliveTime; ///< seconds since it was made or last refreshed
    float totalTime; ///< seconds since it was made
    xBase* owner;    ///< what made it (not owned)
    FX::zFXSpawn* fxSpawn;
    eRippleCreateMode createMode;
    /// The lending of `fxSpawn`: a pool reset may have lent the slot to someone else since.
    uint32_t fxGeneration;
};

class zRippleManager {
public:
    static constexpr int kRippleCount = 100;

    /// The one manager, built on first use with the ripple effect of the loaded scene.
    static zRippleManager* GetInstance();
    ~zRippleManager();

    /// A new scene: forgets the previous scene's ripples (their spawn points belonged to its pool) and
    /// finds the scene's ripple effect.
    void SceneEnter();
    /// Stops every ripple's effect and gives its spawn point back: the table is empty afterwards.
    void StopAll();
    /// A ripple at the position, credited to the owner (may be null); a report near a ripple only
    /// refreshes it.
    void CreateRipple(xVec3 position, xBase* owner);
    /// Starts waiting effects, ages the ripples and frees those not refreshed for `rippleLifeTime`.
    void Update(float dt);
    /// The newest ripple of the non-player owner whose ripple is nearest the point, or null.
    const xVec3* GetNearestEntRipple(const xVec3& position) const;
    /// The newest ripple of the player whose ripple is nearest the point, human players first, or null.
    const xVec3* GetHighestPriorityPlayerRipple(const xVec3& position) const;

    float rippleLifeTime = 1.0f;
    /// The placed spawn point whose effect every ripple plays; null when the scene has none.
    FX::zFXSpawn* fxAssetNormalRipple = nullptr;
    RippleTableElement rippleTable[kRippleCount] = {};

private:
    zRippleManager();
    /// Stops the element's effect when it still plays and gives its spawn point back.
    void ReturnSpawnPoint(RippleTableElement& ripple);
    /// The newest ripple of the owner of the chosen element, or null when none was chosen.
    const xVec3* NewestOfOwner(int chosen) const;
};
