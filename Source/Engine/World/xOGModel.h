#pragma once
// The game's model instances: one memory block per instance (record, then render article), small
// blocks from a dedicated fast heap; showing, the LOD scale taken once from the instance matrix, the
// once-per-frame render refresh with its timed texture blend, and the updater lists that run it.

#include "Platform/Console/Memory/ExpHeap.h"
#include "Source/Engine/Math/Vector.h"
#include "Source/Engine/World/ModelInstanceArticle.h"
#include "Source/Engine/World/xModelInstance.h"

#include <cstdint>

/// The animation player of a model, declared with the game's animation code.
struct xAnimPlay;
/// A request to animate reference instances, declared with the game's reference animation.
struct xRefModelAnimationData;

namespace World {

class xOGModel;

/// A model's link in its updater's list; a null `prev` means not linked.
struct xOGModelUpdateNode {
    xOGModelUpdateNode* next = nullptr;
    xOGModelUpdateNode* prev = nullptr;
    xOGModel* model = nullptr;
};

/// A list of models whose render state is refreshed once per frame.
class xOGModelUpdater {
public:
    xOGModelUpdater();
    virtual ~xOGModelUpdater() = default;
    xOGModelUpdater(const xOGModelUpdater&) = delete;
    xOGModelUpdater& operator=(const xOGModelUpdater&) = delete;
    /// Refreshes every linked model that has a visible renderable, head to tail.
    virtual void DoUpdate();

    void Append(xOGModelUpdateNode& node);
    void Unlink(xOGModelUpdateNode& node);

    xOGModelUpdateNode head; ///< sentinel: head.next is the first model, head.prev the last
    uint32_t size = 0;       ///< linked models
};

/// The updater the game runs every frame, and one nothing runs (for models their owners refresh).
extern xOGModelUpdater g_modelUpdateDefault;
extern xOGModelUpdater g_modelUpdateNone;

/// Model flags.
constexpr uint32_t kModelEvalOnUpdate = 0x2;       ///< evaluate the animation on update
constexpr uint32_t kModelStepAnim = 0x4;           ///< step the animation player
constexpr uint32_t kModelChooseTransitions = 0x8;  ///< let the player choose transitions

class xOGModel {
public:
    /// The heap of small instance blocks.
    struct WiiFastHeap {
        MEMHeapHandle handle = nullptr;
        int maxInstanceSize = 0; ///< largest block placed in it
        void* buffer = nullptr;
        int bufferSize = 0;
        int bufferUsed = 0;      ///< bytes handed out, counted by block size
    };
    static WiiFastHeap wiiFastHeap;
    /// The simple-shadow texture's id; 0 until found.
    static uint64_t simpleShadowID;
    /// The game's lookup of an asset id by name (0 when none is loaded), registered at start-up.
    static uint64_t (*findUIDByName)(const char* name);
    /// The game's binding of a model's animation player to the model (its model pointer, bone and
    /// morph counts), registered at start-up; run when a player moves to another model.
    static void (*bindAnimation)(xOGModel* model);
    /// The game's release of a model's animations (its player with everything the player started,
    /// and its reference-instance animations), registered at start-up.
    static void (*releaseAnimations)(xOGModel* model);
    /// The game's removal of the marks that follow a model, registered at start-up; run when the
    /// model is destroyed.
    static void (*releaseDecals)(const xOGModel* model);

    /// A scene is set up: the simple-shadow texture's id is looked up again among its loaded names.
    static void SceneSetup();

    /// (Re)makes the fast heap of `size` + 16 × `extraBlocks` bytes for blocks of at most
    /// `maxInstanceSize`; size 0 only frees the old one. Nothing changes while any block lives in it.
    static void WiiFastHeapInit(int size, int extraBlocks, int maxInstanceSize);

    /// Makes an instance of the asset in one block: the record and, behind it, its render article.
    /// `owner` is the handle of the blob the asset lies in. Null, with a report, when the article
    /// cannot be had or no heap has room.
    static xOGModel* Create(const ModelInstanceAsset& asset, ModelInstanceArticle::eShadow shadow, const EntityHandleBase* owner);
    /// Replaces `held` by an instance of `asset` that takes over its placement, animation player,
    /// flags, LOD scale, colour multiplier, light kit and visibility; `held` is handed to DeferDestroy.
    /// False, with `held` kept, when the new instance cannot be made.
    static bool SwapRenderModel(xOGModel*& held, const ModelInstanceAsset& asset, const EntityHandleBase* owner);

    /// AutoLODScale, clears the part-visibility requests, puts the renderables into the primary scene,
    /// UpdaterCheckShow and UpdateRender.
    void Show();
    /// Sets the visibility lock, takes the renderables out of the primary scene and, once none is
    /// visible, the model out of its updater's list.
    void Hide();
    /// Once, at the first show: the LOD scale from the largest axis scale of the instance matrix.
    void AutoLODScale();
    /// Links a model with a visible renderable into its updater's list, once.
    void UpdaterCheckShow();
    /// Pushes the scaled instance matrix, the render customizers and the running texture blend to the
    /// render model; nothing when no renderable is visible.
    void UpdateRender();
    /// Releases the instance at once: out of the scene and its updater, article given back, block freed.
    void DeferDestroy();
    /// Destroys the article and frees the block (fast heap or global heap, by its address).
    void Destroy();
    /// Moves the model to `to` with no update parent, linking it into that list when it is shown.
    void MoveToUpdater(xOGModelUpdater* to);
    /// The alpha of every renderable's colour multiplier, respectively outline colour (renderables
    /// without that parameter are left alone).
    void SetColorMulAlpha(float alpha);
    void SetOutlineAlpha(float alpha);
    /// Every renderable's colour multiplier back to the one `asset` gives it (only the alpha when
    /// `alphaOnly`).
    void ResetColorMultiplier(const ModelInstanceAsset& asset, bool alphaOnly);
    /// The colour multiplier of every renderable; a component outside [0, 1] keeps its previous value.
    void SetColorMultiplier(const Math::Vector4& c);
    /// Sets `f` clamped to [0, 1] on every renderable that has a texture-blend parameter.
    void SetTextureBlendFactor(float f);
    /// Binds the diffuse (and, when loaded, specular) texture to the first renderable's material.
    void SetTextureParamFromUID(uint64_t diffuseTexture, uint64_t specularTexture);
    /// Starts a texture blend of `time` seconds from `start` to `end`.
    void StartTextureBlend(float time, float start, float end, uint64_t textureId, uint64_t specularId);
    bool IsLinked() const { return updateNode.prev != nullptr; }
    /// Puts the renderables of model part `part` into, respectively takes them out of, the primary
    /// scene; nothing for a part the prototype lacks.
    void ShowPart(int part);
    void HidePart(int part);
    /// Reference-instance animation (defined with the game's animation code, which owns the pools).
    /// Moves instances between the enabled and disabled rings by their distance and the global limit.
    void UpdateReferenceAnimationLOD();
    /// Plays an animation on a range of reference instances; the number bound (0 on failure).
    int BindRefModelAnimation(const xRefModelAnimationData& data);
    /// Stops the animation of a range of instances; the number that had one.
    int UnbindRefModelAnimation(uint64_t referenceID, uint16_t firstInstance, int count);
    /// One node per reference instance; false, with a report and none kept, when the pool runs dry.
    bool AllocAnimationInstances();
    /// The node of an instance of a reference entry; null without that entry.
    xModelInstance::RefInstanceAnimation* GetRefAnimation(uint64_t referenceID, uint16_t instance);
    void RefAnimationEnable(xModelInstance::RefInstanceAnimation* node);
    void RefAnimationDisable(xModelInstance::RefInstanceAnimation* node);
    xModelInstance::RefInstanceAnimation* GetNextAnimationLODUpdateNode() const;
    /// Releases every reference and node (the model goes away).
    void ReleaseReferenceAnimations();

    /// Placement rows right, up, at and the position, each padded to 16 bytes: the game's matrix layout.
    Math::Vector4 Mat[4] = {Math::Vector4(1, 0, 0, 0), Math::Vector4(0, 1, 0, 0), Math::Vector4(0, 0, 1, 0), Math::Vector4(0, 0, 0, 0)};
    /// Per-axis scale of the rows of Mat; an x of 0 means no scale applies.
    Math::Vector4 Scale = Math::Vector4(0, 0, 0, 0);
    xAnimPlay* Anim = nullptr;
    uint32_t Flags = 3;
    uint32_t renderCustomizerMask = 0xFFFFFFFF;
    xModelInstance::ModelVisibility visModel{}; ///< part-visibility requests of the animation
    int boundRefModelInstanceAnimationCount = 0;
    xModelInstance::RefInstanceAnimation* referenceAnimations = nullptr; ///< all nodes, in instance order
    xModelInstance::RefInstanceAnimation* enabledReferenceAnimations = nullptr;  ///< head of the enabled ring
    xModelInstance::RefInstanceAnimation* disabledReferenceAnimations = nullptr; ///< head of the disabled ring
    xModelInstance::RefInstanceAnimation* nextReferenceAnimationLODUpdate = nullptr;
    uint32_t numAnimationsEnabled = 0; ///< nodes in the enabled ring
    bool shown = false; ///< shown by its owner (Show), until hidden
    float lodScale = 0.0f;
    int renderUpdates = 0; ///< render refreshes asked for
    /// The render model's root transform, in the layout of `Mat`, and its dirty bits (0x1 transform).
    Math::Vector4 rootTransform[4] = {Math::Vector4(1, 0, 0, 0), Math::Vector4(0, 1, 0, 0), Math::Vector4(0, 0, 1, 0), Math::Vector4(0, 0, 0, 0)};
    uint32_t rootDirty = 0;
    int cameraRelative = 0;        ///< the camera-relative mode given to its renderables
    int renderCustomizerCount = 0; ///< render customisers of its instance
    bool hasSkeleton = false;      ///< its prototype has a skeleton
    int collisionFilter = -1;      ///< the filter of its prototype's collision mesh; -1 without one
    float blendTime = 0.0f;
    float blendTimeCurrent = -1.0f; ///< seconds left of the texture blend; below 0: none runs
    float blendStart = 0.0f;
    float blendEnd = 0.0f;
    int overrideAnimTexMerge = 0;
    Math::Vector4 colorMultiplier = Math::Vector4(1, 1, 1, 1);
    xOGModelUpdater* updater = &g_modelUpdateDefault;
    xOGModel* updateParent = nullptr;
    xOGModelUpdateNode updateNode{nullptr, nullptr, this};
    ModelInstanceArticle::eShadow castShadow = ModelInstanceArticle::eDontCastShadow;
    int mMemSize = 0; ///< bytes of the instance's block; 0 for an instance not made by Create
    ModelInstanceArticle mModelArt;

private:
    void PushRootTransform();
    void AdvanceTextureBlend();
    void ShowRenderables();
    void HideRenderables();
};

} // namespace World
