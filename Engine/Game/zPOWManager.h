#pragma once
// The physics-object-group manager: a game-level module that gives every scene one object factory
// from which all physics object groups take their props.

#include "Engine/Game/zFactory.h"
#include "Engine/Game/zModule.h"

/// Bytes of the block the factory lays its pages over, taken again for every scene.
constexpr unsigned int kPOWFactoryBytes = 0x20000;

class zPOWManager : public zModule {
public:
    static zFactory factory;

    /// Lays the factory over a fresh block of the scene's memory level.
    void ScenePrepare() override;
    /// Destroys every group's props, then forgets every block the factory handed out.
    void SceneExit() override;
};

extern zPOWManager gPOWManager;

/// Starts the physics-object-group manager (it registers its game-level module).
void zPOWManager_Startup();
