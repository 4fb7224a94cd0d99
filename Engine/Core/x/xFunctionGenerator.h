#pragma once
// A function generator: a level-logic object that sends itself a square wave of "True" (going high)
// and "False" (going low), so that its links fan the edges out. Its period and high time glide from
// start values through middle values to end values; at the end time it says "Expired" and stops.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/Reference.h"

#include <cstdint>

class xFunctionGenerator : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 191;
    static constexpr unsigned int kEventTrue = 0x0B571B82;
    static constexpr unsigned int kEventFalse = 0xD5899FEB;
    static constexpr unsigned int kEventStart = 0xBC44C2B2;
    static constexpr unsigned int kEventResetFrequency = 0xD705C3ED;
    /// Overrides both widths: the parameters' first two floats are the cycle and the pulse width.
    static constexpr unsigned int kEventFrequencyOverride = 0x0E3E0B4F;
    /// Edges one update sends at most; a longer catch-up goes on in the next updates.
    static constexpr int kMaxEdgesPerUpdate = 256;

    /// One frame: the widths glide, every edge the frame covers is sent in order, and the end expires it.
    void Update(float dt);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    const Zozu::Function_Generator* asset = nullptr;
    bool started = false;
    bool currentState = false; ///< true while high
    bool override = false;
    /// A cycle width of 0 or less has been reported once; edges wait for a positive width.
    bool reportedBadCycle = false;
    float currentCycleWidth = 0.0f;
    float currentPulseWidth = 0.0f;
    float currentTime = 0.0f;
    float lastUpTime = 0.0f;
    float lastDownTime = 0.0f;

private:
    void GlideWidths();
    /// Sends an edge to itself; false when a handler stopped or disabled the generator.
    bool SendEdge(unsigned int event);
    bool Running() const;
};

/// Passes an event on to the generator.
void FunctionGeneratorEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
