#pragma once
// Free motion: a platform moved by level events on seventeen channels at once (translations along
// its own and the world axes, rotations about them, a turn to a target orientation, uniform and
// per-axis scaling). Each channel covers its change exactly over its time with a trapezoid speed
// profile, then tells the level it has finished and snaps the platform's matrix to a 0.01 grid.

#include "Engine/Core/x/xQuat.h"

#include <cstdint>

class zPlatform;
struct xScene;

constexpr int kPlatFMChannels = 17;
/// The channel that turns from `startQuat` to `destQuat`.
constexpr int kPlatFMOrientChannel = 12;

/// The running moves of one free-motion platform; zero-filled at creation.
struct zPlatFMRunTime {
    uint32_t flags;                   ///< bit (1 << channel) while the channel runs
    float tmrs[kPlatFMChannels];      ///< time remaining
    float ttms[kPlatFMChannels];      ///< total time
    float atms[kPlatFMChannels];      ///< remaining time at which acceleration ends
    float dtms[kPlatFMChannels];      ///< deceleration time
    float vms[kPlatFMChannels];       ///< cruise velocity, change per second
    float dss[kPlatFMChannels];       ///< change still to cover
    float total_change[kPlatFMChannels];
    xQuat startQuat;
    xQuat destQuat;
};

/// The event a platform sends itself when the channel finishes.
uint32_t zPlatFM_FinishedEvent(int channel);
/// Starts (or restarts) a channel from an event's floats: change, time, acceleration and deceleration
/// times (the orientation channel takes no change: time, acceleration, deceleration).
void zPlatFM_EventSetup(zPlatform* plat, const float* params, int channel, unsigned int flag);
/// Advances every running channel by dt.
void zPlatFM_Update(zPlatform* plat, xScene* scene, float dt);
/// The normalised quaternion of a matrix's rows, each normalised first.
xQuat zPlatFM_OrientationOf(const xMat3x3& m);
