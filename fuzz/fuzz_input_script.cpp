// The controller script: parsed from memory, then played against the scripted remotes.
#include "Platform/Console/Pad/Pad.h"
#include "Platform/Host/InputScript.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host::InputScript& script = Host::GetInputScript();
    if (script.Parse(reinterpret_cast<const char*>(data), size, "fuzz")) {
        // Past the last frame a script may name: every line is played.
        PADRetrace(200000000);
        KPADStatus samples[PAD_MAX_SAMPLES];
        for (int32_t channel = 0; channel < PAD_CHANNELS; ++channel) {
            uint32_t type = 0;
            WPADProbe(channel, &type);
            KPADRead(channel, samples, PAD_MAX_SAMPLES);
        }
    }
    script.Clear();
    return 0;
}
