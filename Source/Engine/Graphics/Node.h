#pragma once
// A scene-graph node: its type's behaviour and the flags that say whether it is attached for rendering.

#include <cstdint>

namespace Graphics {

/// Kinds of node the engine places itself; other nodes keep 0.
enum NodeTypeEnum : uint8_t {
    T_Effect = 1,
    T_Material = 2,
    T_Scene = 3,
    T_Texture = 4,
    T_VertexDecl = 5,
    T_Skeleton = 6,
    T_Viewport = 8,
    T_ImmediateGeometry = 0x16,
    T_Renderable = 0x17,
    T_Renderable3D = 0x18,
    T_ScreenRenderTarget = 28,
    T_TextureRenderTarget = 31,
    T_GenericShader = 0x20,
    T_MaterialSpace = 41,
    T_MaterialDepotSpace = 43,
    T_ProjectShadowSpace = 44,
    T_ScreenView = 45,
    T_ProjectShadowView = 47,
    T_LightKit = 48,
    T_LightPointSpot = 49,
    T_LightSectorData = 50,
    T_PostProcess = 51,
    T_RenderMode = 0x40,
};

class Node {
public:
    virtual ~Node() = default;
    /// Attaches the node to rendering; callers set `attached` and `updateThread` first.
    virtual void RenderAttach();
    /// Detaches it; callers clear the flags first.
    virtual void RenderDetach();

    bool attached = false;
    bool detachPending = false;
    bool updateThread = false;
    bool renderAttached = false; ///< between RenderAttach and RenderDetach
    NodeTypeEnum type = {};

    /// In the scene graph's list of this frame's temporary nodes (listed once however often attached).
    bool temporaryListed = false;

    /// Marks the node attached and updated on the update thread, then attaches it: what an entity
    /// does right after it has built its renderer object.
    void AttachForRendering();
    /// Clears the attached and detach-pending marks, then detaches it: an entity's last word to its
    /// renderer object before freeing it.
    void DetachFromRendering();
};

} // namespace Graphics
