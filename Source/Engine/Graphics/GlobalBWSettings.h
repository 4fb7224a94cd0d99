#pragma once
// The renderer's black-and-white effect: whether it is on and how far the picture has turned grey
// (0 colour, 1 grey). The game's scene layer is its only writer.

namespace Graphics {

struct GlobalBWSettings {
    static bool Enabled;
    static float BlendFactor;
};

} // namespace Graphics
