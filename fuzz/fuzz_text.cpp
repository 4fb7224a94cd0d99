// Text boxes over any UTF-8 text with any markup: the first byte gives the box's flags, the second
// its width in characters; the rest is the text, laid out as one segment and as two, and through the
// text depot. Layout, drawing, text extraction and markup stripping never read past the text. The
// characters are measured and drawn with the tests' fixed-width font, so lines wrap and pages break. A
// 4 x 4 texture is loaded under the id 0x0000ABCD for texture tags to show, and the picture tags'
// argument reader reads the text whole.
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xTextBoxReadTag.h"
#include "Engine/Core/x/xTextBoxTagArgs.h"
#include "Engine/Core/x/xTextDepot.h"
#include "FuzzBlobs.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/RTTID.h"
#include "tests/FixedWidthFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

FuzzBlobs::Owner gOwner;

// A 4 x 4 texture file in RGB565, and a texture record over it (blob 0x100, no tiling, alpha 1).
constexpr uint8_t kImage[] = {0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              'V', 'T', 'P', 'L', 0, 0, 0, 1, 0, 0, 0, 0x0C, 0, 0, 0, 0x10, 0, 4, 0, 4, 0, 0, 0, 5, 0, 0, 0, 0x40, 1, 1, 1, 1,
                              0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xA2, 0x88, 0xA2, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xA2, 0x88, 0xA2, 0x88,
                              0xA2, 0x88, 0xA2, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xA2, 0x88, 0xA2, 0x88, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kTexture[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0};

bool Start() {
    Host::GetHarness().SetCapture(true);
    Memory::CreateThreadStack(0x80000, 0);
    if (!FuzzBlobs::StartWorld() || !FuzzBlobs::Insert(gOwner, 0x100, Util::RTTID_IndexOfName("RawBlob"), kImage, sizeof kImage) ||
        !FuzzBlobs::Insert(gOwner, 0xABCD, Util::RTTID_IndexOfName("Texture"), kTexture, sizeof kTexture))
        return false;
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
    xtextbox::read_tag(substr{reinterpret_cast<const char*>(data + 2), size - 2});
    tex_args texture = kDefaultTexArgs;
    load_tex_args(texture, substr{reinterpret_cast<const char*>(data + 2), size - 2});
    model_args model = kDefaultModelArgs;
    load_model_args(model, substr{reinterpret_cast<const char*>(data + 2), size - 2});
    xTagParserKludgeHasTags(text.data());
    gTextDepot.Clear();
    xtextbox::clear_layout_cache();
    return 0;
}
