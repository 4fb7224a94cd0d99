#pragma once
// The camera subsystem's screen fades, as the controller rules count them.

namespace ScreenFade {
struct GlobalData {
    static int cnt_fadesInProgress; ///< screen fades running
};
} // namespace ScreenFade
