// Text boxes over any UTF-8 text with any markup: the first byte gives the box's flags, the second
// its width in characters; the rest is the text, laid out as one segment and as two, and through the
// text depot. Layout, drawing, text extraction and markup stripping never read past the text. The
// characters are measured and drawn with the tests' fixed-width font, so lines wrap and pages break.
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xTextDepot.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "tests/FixedWidthFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool Start() {
    Host::GetHarness().SetCapture(true);
    Memory::CreateThreadStack(0x80000, 0);
    static const FixedWidthFontFixture font;
    return font.font != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    if (!started || size < 2 || size > 8192) return 0;
    Host::GetHarness().ClearCaptured();
    std::vector<char> text(data + 2, data + size);
    text.push_back('\0');
    xtextbox box;
    box.flags = data[0];
    box.font.width = 0.01f;
    box.font.height = 0.02f;
    box.bounds = basic_rect{0.0f, 0.0f, 0.01f * static_cast<float>(data[1]) / 4.0f, 1.0f};
    gTextDepot.SetString(0, text.size() < 256 ? text.data() : "");

    box.set_text(text.data());
    char out[64];
    box.temp_layout(true).RenderToString(box, 0, -1, out, sizeof out);
    xtextbox::layout& cached = box.temp_layout(true);
    cached.render(box, true, 0, -1);
    cached.render(box, true, static_cast<int>(data[1]) % 8, static_cast<int>(data[0]) % 32);

    // The same bytes cut in two segments of counted sizes, neither ending at a NUL.
    const unsigned long half = (size - 2) / 2;
    const char* segments[] = {reinterpret_cast<const char*>(data + 2), reinterpret_cast<const char*>(data + 2 + half)};
    const unsigned long sizes[] = {half, size - 2 - half};
    box.set_text(segments, sizes, 2);
    box.temp_layout(false).RenderToString(box, 1, 40, out, sizeof out);

    xTagParserKludgeParse(text.data(), out, sizeof out);
    xTagParserKludgeHasTags(text.data());
    gTextDepot.Clear();
    xtextbox::clear_layout_cache();
    return 0;
}
