#pragma once
// A hint sphere: an invisible level object that speaks hints. While a human player stays inside its
// region (a sphere, a box, or a sphere around another object) a timer runs; past the sphere's time it
// plays its next hint level, each level repeating a number of times before the next. The hint button
// replays the current level. Of all spheres one speaks at a time: the one speaking, unless a sphere
// of higher priority that may interrupt has a player inside.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHintSoundSourceManager.h"

#include <cstdint>

class zPlayer;
namespace Zozu {
struct zHintSphereAsset;
struct EventAny;
} // namespace Zozu

class zHintSphere : public World::xOGEntity {
public:
    static constexpr uint32_t kEventHintOn = 0x21A439C7;
    static constexpr uint32_t kEventHintOff = 0x198EA5A0;
    static constexpr uint32_t kEventHintRestart = 0xE7F19607;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    /// The hint button's game action.
    static constexpr int kHintAction = 16;

    void Init(Zozu::zHintSphereAsset* record);
    /// Scene set-up: the sounds, and the sphere armed from level 0.
    void Setup();
    /// First pass: which human players stand inside.
    void UpdateParseOne();
    /// Second pass, for the sphere chosen to speak: the timer, the hint button and the levels.
    void UpdateParseTwo(float dt);
    /// Re-arms an enabled sphere that has not played or has finished.
    void Rewind();
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);
    uint32_t GetType() const { return 20; }
    /// Whether the point is inside the region (strictly); false while disabled.
    bool inRange(const xVec3& p) const;
    /// The sphere an object is, or null.
    static zHintSphere* Of(xBase* object);

    Zozu::zHintSphereAsset* asset = nullptr;
    zHintSoundSourceManager soundSource;
    float insideTimer = 0.0f;
    int currentLevel = 0;
    int currentRepeat = 0;
    bool isFirstPlay = false, isFinish = false, isActive = false, isPlayerIn = false;
    zPlayer* player1 = nullptr;
    zPlayer* player2 = nullptr;

private:
    int LevelCount() const;
    /// Plays level n for whoever is inside.
    void PlayLevel(int n);
    void Restart();
};

/// Chooses the sphere that speaks this frame and runs its second pass.
void zHintSphere_Update(float dt);
/// Every sphere's sounds are unregistered.
void zHintSphere_SceneExit();
/// Set-up of a hint sphere of the scene's set-up table.
void zHintSphere_Setup(xBase* object);
