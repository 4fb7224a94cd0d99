// A generic shader's four state tables as its record gives them: the first four bytes are the
// tables' lengths, the tables follow one after the other. One renderable is drawn with them: its
// parameters are textures of one and two images, its light state names point lights and a light kit.
#include "Platform/Console/GX/GX.h"
#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Keeps one small scene alive across inputs and draws it with each input's tables. The constructor
// links effect, material, geometry, light kit and renderable by plain pointers into the same
// object, so a Scene must stay where it was built. Each run then cuts four tables from the input,
// recreates the shader from them and renders between BeginRender and EndRender.
struct Scene {
    Scene() {
        GXInit(nullptr, 0);
        for (GXTexObj& o : objs) GXInitTexObj(&o, texels, 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
        // Texture 0 has one image, objs[0]; texture 1 has two, objs[2] and objs[3].
        for (int i = 0; i < 2; ++i) {
            textures[i].Create(objs + 2 * i);
            textures[i].numTextures = i + 1;
            textures[i].dummyHeader.textureType = 4;
        }
        // Each sampler sits in its own 16-byte slot: parameter 3 is at byte 48 and names
        // textures[1]. A Sampler over 16 bytes would spill into the next slot, and the last one
        // past the block.
        for (int p = 0; p < kParams; ++p) {
            const Graphics::Sampler s{&textures[p % 2], {0x1FF, 0.0f}};
            std::memcpy(block + 16 * p, &s, sizeof s);
            offsets[p] = static_cast<uint16_t>(16 * p);
        }
        material.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(block);
        ref.shader = &shader;
        for (auto& e : ref.exposures) e = {nullptr, offsets, kParams};
        effect.shaderList = &ref;
        effect.shaderListSize = 1;
        geom.material = &material;
        geom.effect = &effect;
        geom.paramData = material.paramData;
        geom.wiiDirect = true;
        kit.index = 1;
        rend.geom = &geom;
        rend.paramData = material.paramData;
        rend.SetLightKit(&kit);
        rend.lightState.pointSpotCount = 7;
        viewport.cameraMat = viewport.invCameraMat = Math::_matIdentity;
        viewport.lights = lights;
        GXSetArray(GX_LIGHT_ARRAY, lights, sizeof(GXLightObj));
    }
    static constexpr int kParams = 4;
    uint8_t texels[64] = {};
    GXTexObj objs[4] = {};
    Graphics::Texture textures[2];
    alignas(16) uint8_t block[16 * kParams] = {};
    uint16_t offsets[kParams] = {};
    Graphics::GenericShader shader;
    Graphics::Effect::ShaderRef ref;
    Graphics::Effect effect;
    Graphics::Material material;
    Graphics::Geometry geom;
    Graphics::LightKitData kit;
    Graphics::Renderable3D rend;
    GXLightObj lights[16] = {};
    Graphics::Viewport viewport;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    if (size < 4) return 0;
    std::vector<uint8_t> bytes(data + 4, data + size);
    size_t at = 0;
    void* tables[4] = {};
    int sizes[4] = {};
    // Each length is cut to the bytes left, so the subtraction can't wrap. Lengths 4, 5, 0 and 9
    // over 6 bytes give tables of 4, 2, 0 and 0 bytes.
    for (int i = 0; i < 4; ++i) {
        const size_t n = std::min<size_t>(data[i], bytes.size() - at);
        tables[i] = bytes.data() + at;
        sizes[i] = static_cast<int>(n);
        at += n;
    }
    scene.shader.Create(1, 0, tables[0], sizes[0], tables[1], sizes[1], tables[2], sizes[2], tables[3], sizes[3], nullptr, 0, nullptr, 0);
    // The geometry outlives the input, so its op is fetched again from the tables just made.
    scene.geom.wiiGeomStateOp = scene.shader.geomOps.First<Graphics::Wii_GeometryStateOp>();
    // The same renderable twice, so the second draw starts from the state the first left.
    Graphics::Renderable* list[2] = {&scene.rend, &scene.rend};
    scene.shader.BeginRender();
    scene.shader.Render(&scene.effect, 0, list, 2, &scene.viewport);
    scene.shader.EndRender();
    return 0;
}
