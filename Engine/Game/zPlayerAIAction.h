#pragma once
// The base of the companion's behaviour-tree actions: bound to the companion's character by the
// companion builder, acting through its AI pad.

#include "Engine/Game/zBTAction.h"

class zCommonPlayer;
class zPlayerInputAI;

class zPlayerAIAction : public zBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_PLAYER_FAMILY; }
    /// Binds the companion; called once by the builder.
    virtual void SetPlayer(zCommonPlayer* player) { thePlayer = player; }
    virtual void TimeStep(float /*dt*/) {}
    virtual void Reset() {}

    /// The AI pad the companion's character reads.
    zPlayerInputAI* GetAIPad() const;

    zCommonPlayer* thePlayer = nullptr;

protected:
    ~zPlayerAIAction() = default;
};
