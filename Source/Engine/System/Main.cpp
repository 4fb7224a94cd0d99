// The program's entry: prepares the console and hands over to the game.

#include "Engine/Game/zMain.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/System/Quantisation.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cstdio>

namespace {

void PrintSummary() {
    // Usage is the arena's size less what its heap reports as free, so everything the heap does
    // not count as free appears as in use.
    const uint32_t mem1 = static_cast<uint32_t>(static_cast<unsigned char*>(OSGetMEM1ArenaHi()) - static_cast<unsigned char*>(OSGetMEM1ArenaLo()));
    const uint32_t mem2 = static_cast<uint32_t>(static_cast<unsigned char*>(OSGetMEM2ArenaHi()) - static_cast<unsigned char*>(OSGetMEM2ArenaLo()));
    std::fprintf(stderr, "vyrn: %u frames, last frame time %.9g s; MEM1 %u of %u bytes in use, MEM2 %u of %u bytes in use\n",
                 Globals::updateFrameNumber, static_cast<double>(Globals::dt), mem1 - MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM1Handle), mem1,
                 mem2 - MEMGetTotalFreeSizeForExpHeap(Memory::physicalMEM2Handle), mem2);
}

} // namespace

int main(int argc, char** argv) {
    // Rejected options end the program with status 2 before the console or memory is set up.
    if (!Host::GetHarness().ParseOptions(argc, argv)) return 2;
    OSInit();
    System::SetEngineQuantisation();
    // The check keeps the heaps from being set up a second time if they already exist by now.
    if (!Memory::IsHeapInitialized) Memory::InitializePhysicalMemory();
    OSSetResetCallback(TRC::ResetCallback);
    OSSetPowerCallback(TRC::PowerCallback);
    Graphics::RenderModule::InitCriticalSection();
    const int result = GameMain(argc, argv);
    // Reached only when GameMain returns; an exit or panic inside it skips both the record and the
    // summary.
    Host::GetHarness().RecordOrderlyExit();
    PrintSummary();
    return result;
}
