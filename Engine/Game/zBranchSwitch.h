#pragma once
// A branch switch: a tree branch that bends under the characters standing on it and snaps when it
// carries too much for too long. The summed weight picks one of five orientations (rest, light bend,
// heavy bend, full bend, snapped), the goal of a critically damped spring that turns the branch's
// keyframed body; a snapped branch stops colliding, so its riders drop through, and a second after it
// has settled it springs back to rest.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class zPlayer;
namespace Zozu {
struct zBranchSwitchAsset;
struct EventAny;
} // namespace Zozu

class zBranchSwitch : public World::xOGEntity {
public:
    /// The scene type of every branch switch.
    static constexpr uint32_t kBaseType = 162;
    /// States: rest, light bend, heavy bend, full bend, snapped.
    static constexpr int kStateRest = 0, kStateMaxBend = 3, kStateSnapped = 4;
    /// The heaviest weight the branch tells apart; a snap's weight.
    static constexpr int kMaxWeight = 4;
    enum PlayingSound : int { kPlayingNone = 0, kPlayingBend = 1, kPlayingRestore = 2, kPlayingSnap = 3 };

    ~zBranchSwitch() override;

    void Init(Zozu::zBranchSwitchAsset* record);
    /// The five orientations, the spring at rest, the keyframed body on its fixed layer.
    void Setup();
    /// One frame: weigh the riders, pick the state, pull the spring, turn the body.
    void Update(float dt);
    void SetVisible(bool visible);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);

    /// What a character adds to the branch: the elderly man 1, the boy 2, any other 4.
    static int WeightOf(const zPlayer* player);

    Zozu::zBranchSwitchAsset* asset = nullptr;
    RenderedPhysicsModel BranchSwitchModel;
    xVec3 mOriginalR{}, mLightR{}, mHeavyR{}, mMaxR{}, mSnapR{};
    xSpringyVec3 mCurrentR;
    float mStateRemainTime = 0.0f; ///< seconds settled in the current state
    int mCurState = 0;
    int mNewState = 0;          ///< the weight seen lately, waiting to be taken
    float mNewStateTime = 0.0f; ///< seconds it has been seen unchanged
    bool mStartTiming = false;  ///< the spring rested at its goal after the last update
    zSoundAsset soundBend, soundRestore, soundSnap;
    int mPlaying = kPlayingNone;

private:
    /// The spring back at rest, the states and timers cleared, every sound stopped. A branch reset
    /// while snapped collides again.
    void ResetState();
    /// The summed weight of the players standing on the branch, capped.
    int Weigh() const;
    /// The state change and its sound for weight `w`; none when the state stays.
    void Weighed(int w, float dt, PlayingSound& sound);
    void SetLayer(int layer);
    void StartSound(PlayingSound sound);
    void StopSounds();
    void ApplyAngles(const xVec3& angles);
    const xVec3& GoalOf(int state) const;
    void EnterState(int state);
};
