#pragma once
// The game's model instances, as the game module runs their updaters and sets up their memory.

namespace World {

/// A list of models whose animation and render state are brought up to date once per frame.
class xOGModelUpdater {
public:
    virtual ~xOGModelUpdater() = default;
    /// Runs the queued model updates.
    virtual void DoUpdate();
};

/// The default model updater.
extern xOGModelUpdater g_modelUpdateDefault;

class xOGModel {
public:
    /// Sets up the models' fast heap: buffer size, instances and largest instance size.
    static void WiiFastHeapInit(unsigned int bufferSize, unsigned int instances, unsigned int maxInstanceSize);
};

} // namespace World
