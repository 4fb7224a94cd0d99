#pragma once
// The game's model instances, as the game module runs their updaters and sets up their memory, and
// as game entities place, show and hide them and drive their animation player.

#include "Source/Engine/Math/Vector.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

#include <cstdint>

/// The animation player of a model, declared with the game's animation code.
struct xAnimPlay;

namespace World {

/// A list of models whose animation and render state are brought up to date once per frame.
class xOGModelUpdater {
public:
    virtual ~xOGModelUpdater() = default;
    /// Runs the queued model updates.
    virtual void DoUpdate();
};

/// The default model updater.
extern xOGModelUpdater g_modelUpdateDefault;

/// Model flags.
constexpr uint32_t kModelEvalOnUpdate = 0x2;       ///< evaluate the animation on update
constexpr uint32_t kModelStepAnim = 0x4;           ///< step the animation player
constexpr uint32_t kModelChooseTransitions = 0x8;  ///< let the player choose transitions

class xOGModel {
public:
    /// Sets up the models' fast heap: buffer size, instances and largest instance size.
    static void WiiFastHeapInit(unsigned int bufferSize, unsigned int instances, unsigned int maxInstanceSize);

    /// Makes an instance of the asset in one block from the main global heap (tag xOGEntModel): the
    /// instance and, behind it, its render article. `owner` is the handle of the blob the asset
    /// lies in. Null, with a report, when the article cannot be had or the heap has no room.
    static xOGModel* Create(const ModelInstanceAsset& asset, ModelInstanceArticle::eShadow shadow, const EntityHandleBase* owner);
    /// Replaces `held` by an instance of `asset` that keeps its placement, animation player, flags,
    /// LOD scale, colour multiplier and visibility; `held` is handed to DeferDestroy. False, with
    /// `held` kept, when the new instance cannot be made.
    static bool SwapRenderModel(xOGModel*& held, const ModelInstanceAsset& asset, const EntityHandleBase* owner);

    /// Recomputes the LOD scale, clears the visibility lock and count, shows the model, links it into
    /// its updater's list and pushes its render state.
    void Show();
    /// Sets the visibility lock, takes the model out of the scene and out of its updater's list.
    void Hide();
    /// Pushes matrix, scale and customisers to the render model.
    void UpdateRender();
    /// Hands the instance over to be destroyed once rendering no longer uses it: an instance made by
    /// Create gives back its article and frees its block; any other belongs to its owner.
    void DeferDestroy();
    /// Moves the model to `to` with no update parent, linking it into that updater's list when it is shown.
    void MoveToUpdater(xOGModelUpdater* to);
    /// The alpha of every renderable's colour multiplier, respectively outline colour (renderables
    /// without that parameter are left alone).
    void SetColorMulAlpha(float alpha);
    void SetOutlineAlpha(float alpha);
    /// Starts a texture blend of `time` seconds from `start` to `end`.
    void StartTextureBlend(float time, float start, float end, uint64_t textureId, uint64_t specularId);

    /// Placement rows right, up, at and the position, each padded to 16 bytes: the game's matrix layout.
    Math::Vector4 Mat[4] = {Math::Vector4(1, 0, 0, 0), Math::Vector4(0, 1, 0, 0), Math::Vector4(0, 0, 1, 0), Math::Vector4(0, 0, 0, 0)};
    uint32_t Flags = 3;
    xAnimPlay* Anim = nullptr;
    uint32_t renderCustomizerMask = 0xFFFFFFFF;
    int visCount = 0;
    bool disableVisibilityAnim = false;
    bool shown = false;         ///< its renderables are in the primary scene
    bool inUpdaterList = false; ///< linked into its updater's list
    float lodScale = 0.0f;
    int renderUpdates = 0;      ///< render states pushed
    /// The render model's root transform, in the layout of `Mat`, and its dirty bits (0x1 transform).
    Math::Vector4 rootTransform[4] = {Math::Vector4(1, 0, 0, 0), Math::Vector4(0, 1, 0, 0), Math::Vector4(0, 0, 1, 0), Math::Vector4(0, 0, 0, 0)};
    uint32_t rootDirty = 0;
    int cameraRelative = 0;    ///< the camera-relative mode given to its renderables
    int renderCustomizerCount = 0; ///< render customisers of its instance
    bool hasSkeleton = false;  ///< its prototype has a skeleton
    int collisionFilter = -1;  ///< the filter of its prototype's collision mesh; -1 without one
    float blendTime = 0.0f;
    float blendTimeCurrent = -1.0f;
    float blendStart = 0.0f;
    float blendEnd = 0.0f;
    int overrideAnimTexMerge = 0;
    Math::Vector4 colorMultiplier = Math::Vector4(1, 1, 1, 1);
    xOGModelUpdater* updater = &g_modelUpdateDefault;
    xOGModel* updateParent = nullptr;
    ModelInstanceArticle::eShadow castShadow = ModelInstanceArticle::eDontCastShadow;
    int mMemSize = 0;          ///< bytes of the instance's block; 0 for an instance not made by Create
    ModelInstanceArticle mModelArt;
};

} // namespace World
