#pragma once
// A cinematic playing: its models instanced once, then, while told to play, its time advanced each
// frame through consecutive chunks, each chunk's camera driving the screen's first viewport and its
// animations posing the models and showing and hiding their parts.

#include "Source/Engine/Video/CinematicModule.h"
#include "Source/Engine/World/BlobEntity.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/CinematicAsset.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

namespace Graphics {
class Scene;
}

namespace World {

class CameraFlyBlobEntity;
class EntityHandleBase;

/// Told when playback stops by itself or by a reset.
class IHackCinematicCallbackSink {
public:
    virtual ~IHackCinematicCallbackSink() = default;
    virtual void Stopped(bool) = 0;
};

class CinematicBlobEntity : public BlobEntity, public Video::ICinematicElement {
public:
    enum CinematicState { CIN_STOPPED = 0, CIN_PREPARE_TO_PLAY = 1, CIN_PLAYING = 2, CIN_PAUSED = 3 };
    /// Visibility slots of a model: slot 0 and one per visibility track.
    static constexpr int kVisSlots = 64;
    /// Bits of a slot's stateMask.
    static constexpr uint8_t kWanted = 0x1, kShown = 0x2;

    struct Visibility {
        uint8_t partIndex = 0;
        uint8_t stateMask = 0;
    };
    struct ModelInstanceTableEntry {
        ModelInstanceArticle modelInstance;
        void* modelMem = nullptr;
        int modelMemSize = 0;
        Visibility visParts[kVisSlots];
        int8_t visCount = -1;
        bool active = false;
    };
    /// One animation of the active chunk with the time it is evaluated at.
    struct AnimTableEntry {
        const ComboAnimBlobAssetV2* anim = nullptr;
        float time = 0.0f;
    };

    /// The create callback: refuses a record whose tables, chunks or animations run past the blob's
    /// end; instances the models and registers with the cinematic list.
    static Entity* Create(EntityHandleBase* h, void* data);

    void Play() { state = CIN_PREPARE_TO_PLAY; }
    void Pause();
    void Reset();
    void RegisterCallback(IHackCinematicCallbackSink* sink) { cbSink = sink; }
    float GetTotalCinematicTime() const;
    void CinematicUpdate(float dt) override;
    void Deactivate() override;
    /// The active chunk's header; null between chunks.
    const CinematicChunkHeader* ActiveChunk() const { return activeChunk; }

    IHackCinematicCallbackSink* cbSink = nullptr;
    Graphics::Scene* scene = nullptr;
    ModelInstanceTableEntry* instanceTable = nullptr;
    AnimTableEntry* animTable = nullptr;
    CameraFlyBlobEntity* camera = nullptr;
    float timeMultiplier = 1.0f;
    float currentCinematicTime = 0.0f;
    const CinematicAsset* asset = nullptr;
    const CinematicChunkHeader* activeChunk = nullptr;
    uint32_t nextChunkIndex = 0;
    CinematicState state = CIN_STOPPED;
    float time = 0.0f;

private:
    const CinematicChunkHeader* Chunk(uint32_t index) const;
    uint32_t ModelCount() const { return instanceTable ? asset->numModels.Get() : 0u; }
    void AdvanceTime(float dt);
    void LoadChunkData();
    void ClearAnimationData();
    void Evaluate();
    void EvaluateCamera();
    void AnimateModel(ModelInstanceTableEntry& e, AnimTableEntry& a);
    void ShowAndHide(ModelInstanceTableEntry& e);
    void ShowPart(ModelInstanceTableEntry& e, uint32_t part, bool show);
    void Destroy();

    BlobSpan blob_;
};

} // namespace World
