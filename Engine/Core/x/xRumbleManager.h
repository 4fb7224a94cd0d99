#pragma once
// The rumble manager: the effects of the four game ports, aged and mixed every frame into one
// strength per controller that switches its motor, with the rumble options the game saves.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xSerial;
class zPlayerInput;

namespace xRumble {

class emitterBase;
struct effectAsset;

/// Game ports and effect slots per port.
constexpr int kRumblePorts = 4;
constexpr int kRumbleSlots = 32;

/// One effect slot.
struct effectInternal {
    emitterBase* pEmitter;  ///< left in place when the effect ends
    float timeToLive;       ///< seconds left; counts below 0 once, then stops
    float prevMagFraction;  ///< the last strength over the effect's nominal intensity
    bool rumbleForever;     ///< the effect has no end

    bool Live() const { return rumbleForever || timeToLive > 0.0f; }
};

/// The effects of one controller.
struct padInfo {
    effectInternal m_effects[kRumbleSlots];
    effectInternal* m_currentExclusive; ///< the slot that plays alone, or null: live slots are summed
};

class Manager {
public:
    /// The one manager; the first call builds it with no effects and every option on.
    static Manager* Get();

    /// Adds an effect for the controller of `pad` unless rumble is off or every player is dead or
    /// hidden (the option screen's test effect excepted); true when the port accepted it.
    bool Add(unsigned int viewportIdx, zPlayerInput* pad, emitterBase* pEmitter);
    /// Adds an effect for a game port; the viewport's camera takes its shake. False when refused;
    /// true otherwise, also when every slot was busy and it was dropped.
    bool Add(unsigned int viewportIdx, int gamePort, emitterBase* pEmitter);
    /// One frame of the controller of `pad`: ages its effects, mixes them at `playerPos`, drives
    /// the motor. `bPauseState` holds the effects that do not play in pause.
    void Update(zPlayerInput* pad, const xVec3& playerPos, float timeElapsed, bool bPauseState);
    /// Adding on; every motor stopped and every slot of every port cleared. The per-port options stay.
    void Reset();
    /// Stops every motor; the effects stay for the next update.
    void StopRumbling();
    /// Stops the motor and clears the slots of every port that has a pad.
    void ClearRumbling();
    /// Clears the slots of one port; its motor is not touched.
    void ClearRumbling(int gamePort);
    void EnableRumbling(bool on) { rumbleEnabledAll = on; }
    void EnableRumbling(unsigned int gamePort, bool on);
    /// The primary player's port option, as one byte.
    void RumbleSave(xSerial* s) const;
    /// One byte: every port's option on when it is not zero.
    void RumbleLoad(xSerial* s);
    /// Ends the first slot of the port that plays `pEffect`; false when none does.
    bool Stop(int gamePort, const effectAsset* pEffect);

    padInfo m_padInfo[kRumblePorts];
    effectInternal m_shakeFX; ///< not used
    bool rumbleEnabled[kRumblePorts];
    bool rumbleEnabledAll;

private:
    Manager();
    /// Makes the live slot of the highest priority above 0 the exclusive one (the earlier on a tie).
    static void ChooseExclusive(padInfo& pad);
    /// The slot's strength at the position this frame.
    static float Evaluate(effectInternal& slot, const xVec3& playerPos, bool bPauseState);
    /// Whether the effect is the option screen's test effect ("VibrationSet").
    static bool IsTestEffect(const effectAsset& effect);
    static void StopMotors();
    void ClearPort(int gamePort);
};

/// Starts the shake of the viewport's camera for the effect's time, or ends it for an effect without
/// time; an effect without a shake leaves the camera alone.
void StartShake(unsigned int viewportIdx, const effectAsset& effect);
/// Ends the shake of the viewport's camera.
void StopShake(unsigned int viewportIdx);

} // namespace xRumble
