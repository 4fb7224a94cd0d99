/*
 * Turns the offsets stored in a camera flight or a cinematic into pointers, checking the tables it
 * walks against the blob's size. A cinematic is worked from its own two pointers to its model
 * table, then through the chunk table to each chunk's animations and camera. Offsets needed for
 * later arithmetic are peeked before their pointer is relocated. The first failure ends the walk
 * with false; relocations already made are not undone.
 */
#include "Source/Engine/World/CinematicAsset.h"

#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {

namespace {

// One chunk at `chunk`: its camera and animation pointers count from the chunk, and the camera
// flight's break keys from the camera record.
bool FixChunk(Fixup& f, uint32_t chunk) {
    uint32_t anims = 0, camera = 0;
    // The camera offset is peeked before the rebase because the camera record's position is worked
    // out below as chunk plus this stored value.
    if (!f.Read(chunk + offsetof(CinematicChunkHeader, numAnims), 4, "chunk.numAnims", anims) ||
        !f.Peek(chunk + offsetof(CinematicChunkHeader, cameraAnim), "chunk.cameraAnim", camera) ||
        !f.Rebase(chunk + offsetof(CinematicChunkHeader, cameraAnim), chunk, "chunk.cameraAnim")) {
        return false;
    }
    const uint32_t first = chunk + offsetof(CinematicChunkHeader, anims);
    // The caller has already checked that the 16 header bytes before `anims` fit, so the
    // subtraction cannot wrap. The product is 64-bit, so a huge count cannot wrap either: 3
    // animations need 36 bytes from `first`.
    if (uint64_t{anims} * sizeof(CinematicChunkHeader::CinematicAnim) > f.Bytes() - first) {
        return f.Fail("chunk.anims", first, "holds %u animations, past the blob's end (%u bytes)", anims, f.Bytes());
    }
    for (uint32_t j = 0; j < anims; ++j) {
        const uint32_t anim = first + j * sizeof(CinematicChunkHeader::CinematicAnim);
        if (!f.Rebase(anim + offsetof(CinematicChunkHeader::CinematicAnim, anim), chunk, "chunk.anims.anim")) return false;
    }
    const uint32_t cameraRecord = chunk + camera; // checked against the blob by the rebase above
    return f.Rebase(cameraRecord + offsetof(CameraFlyAsset, breakKeys), cameraRecord, "chunk.camera.breakKeys");
}

} // namespace

// Covers only the stand-alone record; a flight inside a chunk has its break keys rebased by
// FixChunk instead.
bool CameraFlyAsset::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(CameraFlyAsset, breakKeys), "breakKeys"); }

bool CinematicAsset::Fix(Fixup& fixup, uint32_t at) {
    uint32_t models = 0, chunks = 0, dataBlock = 0, toc = 0;
    if (!fixup.Read(at + offsetof(CinematicAsset, numModels), 4, "numModels", models) ||
        !fixup.Read(at + offsetof(CinematicAsset, numChunks), 4, "numChunks", chunks) ||
        !fixup.Peek(at + offsetof(CinematicAsset, dataBlock), "dataBlock", dataBlock) ||
        !fixup.Peek(at + offsetof(CinematicAsset, chunkTOC), "chunkTOC", toc) || !fixup.Always(at + offsetof(CinematicAsset, dataBlock), "dataBlock") ||
        !fixup.Always(at + offsetof(CinematicAsset, chunkTOC), "chunkTOC")) {
        return false;
    }
    // The table starts 536 bytes into the record, so 3 models of 8 bytes need 560 bytes from `at`.
    if (uint64_t{at} + offsetof(CinematicAsset, modelTable) + uint64_t{models} * sizeof(ModelTableEntry) > fixup.Bytes()) {
        return fixup.Fail("modelTable", at + offsetof(CinematicAsset, modelTable), "holds %u models, past the blob's end (%u bytes)", models, fixup.Bytes());
    }
    for (uint32_t i = 0; i < models; ++i) {
        const uint64_t entry = uint64_t{at} + offsetof(CinematicAsset, modelTable) + uint64_t{i} * sizeof(ModelTableEntry);
        // The embedded model's two tables count from the cinematic's start; relocated here, once,
        // so that an entity made again from the same blob finds them as they are.
        uint32_t model = 0;
        if (!fixup.Peek(static_cast<uint32_t>(entry) + offsetof(ModelTableEntry, model), "modelTable.model", model) ||
            !fixup.Always(static_cast<uint32_t>(entry) + offsetof(ModelTableEntry, model), "modelTable.model") ||
            !fixup.Optional(at + model + offsetof(ModelInstanceAsset, instanceParams), "model.instanceParams") ||
            !fixup.Optional(at + model + offsetof(ModelInstanceAsset, renderCustomizers), "model.renderCustomizers")) {
            return false;
        }
    }
    for (uint32_t c = 0; c < chunks; ++c) {
        const uint64_t tocEntry = uint64_t{toc} + uint64_t{c} * 8;
        uint32_t offset = 0;
        if (tocEntry + 4 > fixup.Bytes()) {
            return fixup.Fail("chunkTOC", at + offsetof(CinematicAsset, chunkTOC), "holds %u chunks, past the blob's end (%u bytes)", chunks, fixup.Bytes());
        }
        if (!fixup.Read(static_cast<uint32_t>(tocEntry), 4, "chunkTOC entry", offset)) return false;
        // Both parts are the stored offsets peeked above, not pointers: a data block at 0x1000 and
        // an entry of 0x200 give a chunk at 0x1200.
        const uint64_t chunk = uint64_t{dataBlock} + offset;
        // Only the 16 bytes before the first animation must fit here, so a chunk without
        // animations may end the blob. FixChunk relies on this check.
        if (chunk + sizeof(CinematicChunkHeader) - sizeof(CinematicChunkHeader::CinematicAnim) > fixup.Bytes()) {
            return fixup.Fail("chunkTOC entry", static_cast<uint32_t>(tocEntry), "places chunk %u at 0x%llX, past the blob's end (%u bytes)", c,
                              static_cast<unsigned long long>(chunk), fixup.Bytes());
        }
        if (!FixChunk(fixup, static_cast<uint32_t>(chunk))) return false;
    }
    return true;
}

} // namespace World
