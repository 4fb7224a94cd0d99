#pragma once
// The scene graph: the scenes updated and rendered each frame, the nodes attached for one frame, and
// the frame's drawing (RenderFrame): every render scene's view batches, their entries drawn run by run
// through the shaders, the special references at their bucket positions, and the UI viewport handed
// to a full-screen movie or to the UI movie layer.

#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>

namespace Graphics {

class Node;
class Scene;

class SceneGraph {
public:
    static constexpr int kMaxTemporaryNodes = 4096;
    static constexpr int kMaxTailDetachNodes = 256;
    static constexpr int kMaxScenes = 32;
    /// Stack arena bytes left free while the frame's entries are gathered.
    static constexpr uint32_t kEntryReserveBytes = 0x24000;

    /// Special references: the top six bits of the key set.
    static constexpr uint32_t kSpecialRefMask = 0xFC000000u;
    static constexpr uint32_t kSpecialAlphaBlendTransparent = 0xFC000600u;
    static constexpr uint32_t kSpecialShadowReceivers = 0xFC000A00u;
    static constexpr uint32_t kSpecialAlphaBlendDefault = 0xFC000800u;

    /// Allocates the four lists (the module's Startup); false with a report when there is no memory.
    static bool CreateLists();
    /// Frees them (the module's Shutdown).
    static void DestroyLists();

    /// Switches drawing of the batches' entries on or off.
    static void ToggleRendering(bool on);
    /// Switches the UI movie layer's drawing on or off.
    static void ToggleScaleformRendering(bool on);
    /// Attaches a node for this frame: after the frame is drawn it is detached and then `detach`, when
    /// not null, is called with it. A full list refuses the node with a report.
    static void AttachTemporaryNode(Node* node, void (*detach)(Node*));
    /// Detaches the node after this frame is drawn. A full list refuses it with a report.
    static void TailDetachNode(Node* node);
    /// Scenes updated each frame, and scenes rendered; full lists refuse with a report.
    static void AddUpdateScene(Scene* scene);
    static void AddRenderScene(Scene* scene);
    /// Takes a scene out of the render list, the last one moving into its place; a scene that is not
    /// in the list changes nothing.
    static void RemoveRenderScene(Scene* scene);

    /// Draws one frame.
    static void RenderFrame();
    /// After the frame: the render scenes' end of frame, then the temporary nodes (each detached, then
    /// its callback) and the tail-detach nodes, in the order they came; both lists are emptied.
    static void RenderFrameEnd();

    static int UpdateSceneCount();
    static Scene* UpdateScene(int i);
    static int RenderSceneCount();
    static Scene* RenderScene(int i);
    /// The render scenes, as the material depot's refresh takes them.
    static Util::PoolArray<Scene*>& RenderScenes();

    /// Draw the batches' entries.
    static bool renderGameComponents;
    /// Both on: the UI movie layer draws.
    static bool renderScaleformComponents;
    static bool perfGlobalsEnableScaleformComponents;
};

} // namespace Graphics
