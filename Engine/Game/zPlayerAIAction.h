#pragma once
// Base of the companion's behaviour-tree actions: bound to the companion by its builder, acting only
// through the character's AI pad and the companion's blackboard.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zBTAction.h"

#include <cstdint>

class zCommonPlayer;
class zPlayer;
class zPlayerInputAI;

class zPlayerAIAction : public zBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_PLAYER_FAMILY; }
    virtual void SetPlayer(zCommonPlayer* player) { thePlayer = player; }
    virtual void TimeStep(float /*dt*/) {}
    virtual void Reset() {}
    /// The character's pad, which is the AI pad while the companion drives it.
    zPlayerInputAI* GetAIPad() const;

    /// A player's forward and right axes: its motion frame's, else its model's, else +z and +x.
    static xVec3 ForwardOf(zPlayer* p);
    static xVec3 RightOf(zPlayer* p);

    zCommonPlayer* thePlayer = nullptr;

protected:
    ~zPlayerAIAction() = default;
    /// This frame's AI-pad buttons become `mask` (raw bits, not a mapped action).
    void PressButtons(uint32_t mask) const;
    void SetStick(float x, float y) const;
    uint32_t CurrentActionID() const;
};
