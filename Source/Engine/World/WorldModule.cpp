// Until the entity world is built, the world module does only what the frame loop relies on: while
// the program is quitting it gives back one run reference per update.
#include "Source/Engine/World/WorldModule.h"

#include "Source/Engine/System/Game.h"

WorldModule::WorldModule() {
    events.stage[0] = Bit(EventType::Startup) | Bit(EventType::Shutdown) | Bit(EventType::StepEnd) | Bit(EventType::Update);
}

void WorldModule::Update(int) {
    System::Game* game = System::Game::singleton;
    if (game && game->quitting) --game->runrc.count;
}

namespace {
WorldModule gWorldModule;
System::ModuleRegistrator gWorldRegistrator(&gWorldModule, "WorldModule");
} // namespace

WorldModule* World::worldModule = &gWorldModule;
