// Movie pictures made into pipe textures: an image record and its texels from the input, built by
// the image initialiser, then a dynamic texture of the input's size updated with the input's
// rectangles. Nothing the image or the rectangles say may read or write outside their bytes.
#include "Platform/UIMovie/GAllocator.h"
#include "Source/Engine/Scaleform/GRendererWii.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// The kit's memory from the host, as the fuzzer's own bookkeeping is.
class HostKitAllocator final : public GAllocator {
public:
    void* Alloc(size_t size) override { return std::malloc(size); }
    void Free(void* block) override { std::free(block); }
    void* Realloc(void* block, size_t size) override { return std::realloc(block, size); }
};

uint16_t Take16(const uint8_t*& p) {
    const uint16_t v = uint16_t(p[0] << 8 | p[1]);
    p += 2;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 1 + 2 + 2 + 2 + 1 + 2 + 2 + 8;
    if (size < kHeader) return 0;
    static HostKitAllocator allocator;
    GMemory::SetAllocator(&allocator);
    const uint8_t* p = data;
    GImageBase image;
    image.Format = GImageBase::ImageFormat(*p++ % 9);
    // Sides kept small so that a run stays quick; the conversions do not depend on the size.
    image.Width = Take16(p) % 300;
    image.Height = Take16(p) % 300;
    image.Pitch = Take16(p);
    image.MipMapCount = *p++ % 12;
    const int dynamicWidth = Take16(p) % 1100, dynamicHeight = Take16(p) % 1100;
    GTexture::UpdateRect rect;
    rect.dest.x = int8_t(*p++);
    rect.dest.y = int8_t(*p++);
    rect.src.Left = int8_t(*p++);
    rect.src.Top = int8_t(*p++);
    rect.src.Right = int8_t(*p++);
    rect.src.Bottom = int8_t(*p++);
    const int level = *p++ % 4;
    const int mipLevels = *p++ % 3;
    std::vector<uint8_t> texels(p, data + size);
    image.pData = texels.data();
    image.DataSize = uint32_t(texels.size());

    Scaleform::GRendererWii* renderer = Scaleform::GRendererWii::CreateRenderer();
    GTexture* texture = renderer->CreateTexture();
    texture->InitTexture(&image, 0, 0);
    if (texture->InitTexture(dynamicWidth, dynamicHeight, image.Format, mipLevels, 0, 0)) texture->Update(level, 1, &rect, &image);
    texture->Release();
    renderer->Release();
    GMemory::SetAllocator(nullptr);
    return 0;
}
