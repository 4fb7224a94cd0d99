// The game's INI file "vyrn09.ini" as the start-up applies it: every key, repeated languages, the
// start scene and the soak list.
#include "Engine/Core/x/xIni.h"
#include "Engine/Game/zMainINI.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    // Messages about cut values would drown the fuzzer's own output.
    Host::GetHarness().SetCapture(true);
    Host::GetHarness().ClearCaptured();
    auto* text = static_cast<char*>(Memory::AllocGlobalHeap(size + 1, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
    if (!text) return 0;
    std::memcpy(text, data, size);
    text[size] = '\0';
    if (xIniFile* ini = xIniParse(text, static_cast<int>(size))) {
        zMainApplyINI(ini);
        xIniDestroy(ini);
    }
    Memory::FreeGlobalHeap(text, Memory::GlobalHeapMain);
    return 0;
}
