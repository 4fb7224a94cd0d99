#pragma once
// The model updater of the NPC bodies: once per step, after animation, each shown body model's
// transform is pushed through its body (model-only rotation, scale, customizers).

#include "Source/Engine/World/xOGModel.h"

class zNPCEntity;

/// Refreshes the render transforms of the NPC bodies whose models are linked to it.
class zNPCEntity_ModelUpdater : public World::xOGModelUpdater {
public:
    /// Calls UpdateRender of each body whose model is linked to this updater.
    void DoUpdate() override;
    /// Moves the body's model to the updater and lists the body.
    static void Attach(zNPCEntity* body);
    /// Takes the body off the list; nothing for a body not listed.
    static void Forget(zNPCEntity* body);
    /// Takes every body off the list, as the scene whose memory holds them ends.
    static void ForgetAll();
    /// No body is listed.
    bool Empty() const { return bodies_ == nullptr; }

private:
    zNPCEntity* bodies_ = nullptr;
};

extern zNPCEntity_ModelUpdater g_npcEntityModelUpdater;
