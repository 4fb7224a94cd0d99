#pragma once
// The save system's front end, as the console-rules module steps it.

namespace TRC {

class SaveLoad {
public:
    /// Module start-up.
    void Startup();
    /// One step of the save state machine, once per frame.
    void Update();
    /// A save or load request is being served.
    bool IsSaveSystemBusy() const;

    bool saveEnabled = false; ///< saving is allowed
};

} // namespace TRC
