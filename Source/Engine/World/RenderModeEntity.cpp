/*
 * Builds the entity of a render mode record and ties it to the renderer. Create checks the record
 * against the blob's bounds, takes one block for the entity and its state bytes, and attaches the
 * filled render mode; Deactivate undoes this in reverse.
 */
#include "Source/Engine/World/RenderModeEntity.h"

#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ResourceRecords.h"

#include <cstring>
#include <new>

namespace World {

Entity* RenderModeEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data) return static_cast<Entity*>(RefuseCreate(h, "the blob has no record"));
    const auto* record = reinterpret_cast<const RenderModeAsset*>(blob.Begin());
    // The count is read only once the header is known to fit. A header cut short gives 0 here and
    // fails the next check, so both cases end in one refusal.
    const uint32_t states = blob.Holds(record, sizeof(RenderModeAsset)) ? record->renderStateCount : 0;
    if (!blob.Holds(record, sizeof(RenderModeAsset) + uint64_t{states} * RenderModeAsset::kStateBytes)) {
        return static_cast<Entity*>(RefuseCreate(h, "its render states run past the blob's end (%u bytes)", h->Record().bytes));
    }
    const uint64_t bytes = sizeof(RenderModeEntity) + uint64_t{states} * RenderModeAsset::kStateBytes;
    void* block = AllocEntityBlock(h, bytes, eMemMgrTag_RenderModeEnt);
    if (!block) return nullptr;
    auto* e = new (block) RenderModeEntity;
    e->handle = h;
    e->typeID = kRenderModeTid;
    e->memSize = static_cast<int>(bytes);
    auto* copy = reinterpret_cast<unsigned char*>(e + 1);
    if (states > 0) std::memcpy(copy, record + 1, states * RenderModeAsset::kStateBytes);
    e->renderMode.spaceLayer = record->spaceLayer;
    e->renderMode.sortOrder = record->sortOrder;
    e->renderMode.renderStates = copy;
    e->renderMode.renderStateCount = static_cast<int>(states);
    // Attached last, once layer, sort order and states are set.
    e->renderMode.AttachForRendering();
    return e;
}

void RenderModeEntity::Deactivate() {
    // Detached first, since the states it points to lie in the entity's own block.
    renderMode.DetachFromRendering();
    DestroyEntity(this);
}

} // namespace World
