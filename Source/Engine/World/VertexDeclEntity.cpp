/*
 * Turns a vertex declaration record into a renderer declaration that carries the stride of each
 * stream. Create validates the record against its blob before allocating, copies the strides and
 * attaches the declaration for rendering; Deactivate detaches it before the entity's memory goes.
 */
#include "Source/Engine/World/VertexDeclEntity.h"

#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ResourceRecords.h"

#include <new>

namespace World {

Entity* VertexDeclEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    if (!data) return static_cast<Entity*>(RefuseCreate(h, "the blob has no record"));
    const auto* record = reinterpret_cast<const VertexDeclAsset*>(blob.Begin());
    if (!blob.Holds(record, sizeof(VertexDeclAsset))) return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its header"));
    const uint32_t channels = record->channelCount, streams = record->streamCount;
    // The stride bytes, one per stream, follow the header and the channel table; the channel
    // entries are stepped over, not read.
    const auto* strides = reinterpret_cast<const unsigned char*>(record + 1) + channels * VertexDeclAsset::kChannelBytes;
    // The copy loop below indexes the declaration's streams by this count, so it is bounded before
    // anything is allocated.
    if (streams > Graphics::VertexDecl::kMaxStreams) {
        return static_cast<Entity*>(RefuseCreate(h, "it declares %u streams, more than %d", streams, Graphics::VertexDecl::kMaxStreams));
    }
    if (!blob.Holds(strides, streams)) return static_cast<Entity*>(RefuseCreate(h, "its channels and streams run past the blob's end"));
    void* block = AllocEntityBlock(h, sizeof(VertexDeclEntity), eMemMgrTag_VertexDeclEnt);
    if (!block) return nullptr;
    auto* e = new (block) VertexDeclEntity;
    e->handle = h;
    e->typeID = kVertexDeclTid;
    e->streamCount = static_cast<int>(streams);
    e->vertexDecl.streamCount = static_cast<int>(streams);
    for (uint32_t i = 0; i < streams; ++i) e->vertexDecl.streams[i].stride = strides[i];
    e->vertexDecl.AttachForRendering();
    return e;
}

void VertexDeclEntity::Deactivate() {
    vertexDecl.DetachFromRendering();
    DestroyEntity(this);
}

} // namespace World
