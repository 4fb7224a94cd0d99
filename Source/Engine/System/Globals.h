#pragma once
// Engine-wide values written by the frame loop and read everywhere.

#include "Source/Engine/System/Module.h"
#include "Source/Engine/Util/RandomTwist.h"
#include "Source/Engine/Util/ReferenceCounter.h"

#include <cstdint>

class LightKit;
namespace System {
class Game;
}

namespace Globals {

extern float dt;                        ///< frame time in seconds of the current frame
extern uint32_t updateFrameNumber;      ///< 0 at the start of the run, +1 at the start of every frame
extern uint32_t renderFrameNumber;      ///< reserved
extern RandomTwist updateRandomizer;    ///< the update thread's generator, seeded by the program object
extern LightKit* g_EnviromentLightKit;  ///< the scene's environment light kit
extern System::Game* game;              ///< reserved
extern bool quitting;                   ///< the program is leaving through the orderly shut-down
extern Util::ReferenceCounter runrc;    ///< run references: the frame loop may end only while 0
extern const char* gameName;            ///< the game's title text; "UnknownGame" until the game sets it

inline float ReadDT() { return dt; }

extern System::Module* globalsModule;

} // namespace Globals

namespace GlobalsPrivate {

/// Takes part in Startup, Shutdown, ThreadStart and ThreadStop of stage 0; every handler is empty.
class GlobalsModule : public System::Module {
public:
    GlobalsModule();
};

} // namespace GlobalsPrivate
