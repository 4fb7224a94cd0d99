#pragma once
// The world's view of the renderer: which graphics scene the engine's entities show in.

namespace Graphics {
class Scene;
}

namespace World {

struct WorldPrivate {
    /// The engine's primary graphics scene; set by the game at start-up.
    static Graphics::Scene* primaryScene;
};

} // namespace World
