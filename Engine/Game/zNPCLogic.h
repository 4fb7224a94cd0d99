#pragma once
// The logic component of an NPC: the part that decides what it does each frame.

#include "Engine/Game/zNPCComponent.h"

/// An NPC's logic (its behaviour-tree client in the NPC kinds).
class zNPCLogic : public zNPCComponent {
public:
    virtual void Update(float dt) = 0;
};
