/*
 * Builds locators from packed blob records and lets each carry a pooled visual effect in step with
 * a cinematic clip. Create validates the record, puts the locator and its variable-length data
 * into one block and enters it in a fixed ring of pointers, through which the zLocators functions
 * reach it. Playing a clip arms the locators that name it. Each update then moves their effects
 * along a model, a bone or an animation and switches them at the listed times. Deactivate removes
 * a locator from the ring, which would otherwise keep pointing at it.
 */
#include "Engine/Game/zLocator.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Engine/World/CinematicBlobEntity.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The live entries are the gLocatorCount slots starting at gLocatorFirst, wrapping at the end;
// slots outside that range may hold old pointers and must not be read.
zLocator* gLocatorQueue[kLocatorQueueSlots];
int gLocatorFirst = 0;
int gLocatorCount = 0;

void EnqueueLocator(zLocator* l) {
    if (gLocatorCount == kLocatorQueueSlots) {
        // Full: the oldest entry gives its slot up.
        gLocatorQueue[gLocatorFirst] = l;
        // Moving the start on makes the new entry the last one. In a ring of four holding a b c d,
        // adding e overwrites a, and the order becomes b c d e. The locator pushed out still
        // exists but is no longer updated or started from here.
        gLocatorFirst = (gLocatorFirst + 1) % kLocatorQueueSlots;
        return;
    }
    gLocatorQueue[(gLocatorFirst + gLocatorCount) % kLocatorQueueSlots] = l;
    ++gLocatorCount;
}

// Takes the locator out of the queue, the later entries closing the gap.
void DequeueLocator(const zLocator* l) {
    // Compacts in place: kept never exceeds i, so no entry is overwritten before it has been read.
    // A locator that is not in the ring leaves it unchanged.
    int kept = 0;
    for (int i = 0; i < gLocatorCount; ++i) {
        zLocator* at = gLocatorQueue[(gLocatorFirst + i) % kLocatorQueueSlots];
        if (at != l) gLocatorQueue[(gLocatorFirst + kept++) % kLocatorQueueSlots] = at;
    }
    gLocatorCount = kept;
}

// Reads the packed big-endian record field by field, never past its end.
class LocatorRecordReader {
public:
    LocatorRecordReader(const unsigned char* data, size_t size) : at_(data), end_(data + size) {}
    // Compares sizes instead of forming at_ + n, which could run beyond the buffer for a large n.
    // The readers below test this first, and a single value that does not fit leaves the position
    // where it was.
    bool Left(size_t n) const { return static_cast<size_t>(end_ - at_) >= n; }
    const unsigned char* Here() const { return at_; }
    bool Skip(size_t n) {
        if (!Left(n)) return false;
        at_ += n;
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Left(4)) return false;
        v = Shared::LoadBE<uint32_t>(at_);
        at_ += 4;
        return true;
    }
    bool S32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    bool U64(uint64_t& v) {
        if (!Left(8)) return false;
        v = Shared::LoadBE<uint64_t>(at_);
        at_ += 8;
        return true;
    }
    // Stops at the first component that does not fit, so on failure the earlier ones may already
    // be written.
    bool Vec(xVec3& v) { return F32(v.x) && F32(v.y) && F32(v.z); }

private:
    const unsigned char* at_;
    const unsigned char* end_;
};

// Returns null so that Create can report and leave in one statement.
World::Entity* RefuseLocator(const World::EntityHandleBase* h, const char* fault) {
    OSReport("entity 0x%016llX Locator refused: %s\n", static_cast<unsigned long long>(h->blobUID), fault);
    return nullptr;
}

// The source keeps the translation in the w of its three rows, while xMat4x3 keeps one axis per
// member, so the rotation is transposed on the way.
void LocatorMatFromColumns(xMat4x3& m, const Math::Matrix43& t) {
    m.right = {t.v[0].data.x, t.v[1].data.x, t.v[2].data.x};
    m.up = {t.v[0].data.y, t.v[1].data.y, t.v[2].data.y};
    m.at = {t.v[0].data.z, t.v[1].data.z, t.v[2].data.z};
    m.pos = {t.v[0].data.w, t.v[1].data.w, t.v[2].data.w};
}

} // namespace

World::Entity* zLocator::Create(World::EntityHandleBase* h, void* data) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t size = h->Record().bytes;
    // The record begins with a name of any length. Its terminator must lie within the blob, as the
    // fields start right behind it and the name is used in place, not copied.
    const void* nul = bytes ? std::memchr(bytes, 0, size) : nullptr;
    if (!nul) return RefuseLocator(h, "its name does not end inside the blob");
    LocatorRecordReader r(bytes, size);
    r.Skip(static_cast<size_t>(static_cast<const unsigned char*>(nul) - bytes) + 1);
    zLocator fields;
    fields.name = reinterpret_cast<const char*>(bytes);
    BoolChannel& vis = fields.visibility;
    // The order of these reads is the record's layout, 72 bytes after the name, so a field moved
    // here shifts everything behind it.
    if (!r.U64(fields.clipUID) || !r.S32(fields.model) || !r.S32(fields.bone) || !r.S32(fields.useBoneRot) || !r.Vec(fields.pos) || !r.Vec(fields.offset) ||
        !r.Vec(fields.orientation) || !r.F32(vis.timeMin) || !r.F32(vis.timeMax) || !r.S32(vis.initialValue) || !r.S32(vis.transitionsCount)) {
        return RefuseLocator(h, "its fields run past the blob's end");
    }
    // The sign is tested before the cast, since a negative count would turn into a huge size.
    if (vis.transitionsCount < 0 || !r.Left(4 * static_cast<size_t>(vis.transitionsCount))) return RefuseLocator(h, "its transition count is negative or runs past the blob's end");
    const unsigned char* times = r.Here();
    r.Skip(4 * static_cast<size_t>(vis.transitionsCount));
    if (!r.S32(fields.assetDataSize) || fields.assetDataSize < 0 || !r.Left(static_cast<size_t>(fields.assetDataSize))) {
        return RefuseLocator(h, "its animation size is negative or runs past the blob's end");
    }
    const unsigned char* anim = r.Here();
    const size_t animBytes = static_cast<size_t>(fields.assetDataSize);
    size_t channels = 0;
    if (animBytes > 0) {
        const World::BlobSpan span(anim, fields.assetDataSize);
        const auto* clip = reinterpret_cast<const World::ComboAnimBlobAssetV2*>(anim);
        // The fixed header is checked first because RecordBytes works from the header itself.
        if (!span.Holds(clip, sizeof(World::ComboAnimBlobAssetV2)) || !span.Holds(clip, clip->RecordBytes())) return RefuseLocator(h, "its animation's tables run past its data");
        // A clip with no joints still gets one channel. FollowAnimation uses the same rule, and
        // the two must agree or it would write past the space reserved here.
        channels = clip->jointCount > 0 ? clip->jointCount.Get() : 1;
    }
    // The transition times, the animation copy and the room its evaluation takes share the
    // locator's block, so they go with it.
    const size_t timesAt = (sizeof(zLocator) + 15) & ~size_t{15};
    // Each part starts on a multiple of 16. If the locator took 200 bytes, three times would start
    // at 208, the animation at 224, and after 100 bytes of it the evaluation space at 336.
    const size_t animAt = (timesAt + 4 * static_cast<size_t>(vis.transitionsCount) + 15) & ~size_t{15};
    const size_t evalAt = (animAt + animBytes + 15) & ~size_t{15};
    // Each channel takes four floats of rotation, three of scale and three of translation, 40
    // bytes in all.
    const size_t total = evalAt + channels * (16 + 12 + 12);
    void* block = Memory::AllocGlobalHeap(static_cast<unsigned long>(total), Memory::GlobalHeapMain, 16, eMemMgrTag_EntityMisc, false);
    if (!block) {
        World::xOGEntityOutOfMemory(h, static_cast<unsigned long>(total));
        return nullptr;
    }
    std::memset(block, 0, total);
    auto* copy = static_cast<unsigned char*>(block);
    if (animBytes > 0) {
        // The segments' tables are found from where the copy lies, so the copy is what is checked.
        std::memcpy(copy + animAt, anim, animBytes);
        World::ComboAnimBlobFault fault;
        if (!World::CheckComboAnimBlob(copy + animAt, animBytes, fault)) {
            // No locator has been constructed in the block yet, so freeing the memory is all the
            // cleanup needed.
            Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
            OSReport("entity 0x%016llX Locator refused: its animation: %s\n", static_cast<unsigned long long>(h->blobUID), fault.text);
            return nullptr;
        }
    }
    auto* l = new (block) zLocator(fields);
    l->handle = h;
    l->typeID = h->typeID;
    auto* timeCopy = reinterpret_cast<float*>(copy + timesAt);
    for (int i = 0; i < vis.transitionsCount; ++i) {
        // The times follow a name of any length and may be unaligned, so they are decoded
        // byte-wise once here, and Update can then compare plain floats.
        const uint32_t bits = Shared::LoadBE<uint32_t>(times + 4 * i);
        std::memcpy(&timeCopy[i], &bits, 4);
    }
    l->visibility.transitions = vis.transitionsCount > 0 ? timeCopy : nullptr;
    if (animBytes > 0) {
        l->assetData = reinterpret_cast<const World::ComboAnimBlobAssetV2*>(copy + animAt);
        l->evalRotations = reinterpret_cast<float*>(copy + evalAt);
        // The three arrays lie one behind the other: with two channels, rotations take floats 0 to
        // 7, scales 8 to 13 and translations 14 to 19.
        l->evalScales = l->evalRotations + 4 * channels;
        l->evalTranslations = l->evalScales + 3 * channels;
    }
    // Entered last, so a refused record never reaches the ring.
    EnqueueLocator(l);
    return l;
}

void zLocator::Deactivate() {
    StopEffect();
    DequeueLocator(this);
    World::xOGEntity::Deactivate();
}

void zLocator::ReleaseSpawnPoint() {
    // Given back, the pooled point stops its effects and forgets what it was attached to.
    zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(spawnPt);
    // Update tests this pointer before it moves anything, so clearing it also ends the following.
    spawnPt = nullptr;
}

void zLocator::StopEffect() {
    active = false;
    ReleaseSpawnPoint();
    modelArticle = nullptr;
}

// Unlike StopEffect alone, this also rewinds the clip time and the position in the transition
// list.
void zLocator::StopVFX() {
    StopEffect();
    currentTimer = 0.0f;
    currentTimeRange = 0;
}

void zLocator::FollowOrientation() {
    if (orientation.x > 0.0f || orientation.y > 0.0f || orientation.z > 0.0f) xMat3x3Euler(&mat, &orientation);
}

void zLocator::GetBoneMat(World::ModelInstanceArticle* article, int boneIndex) {
    const Graphics::Model& m = article->model;
    xMat4x3 root;
    LocatorMatFromColumns(root, m.rootTransform);
    const Graphics::Skeleton* skeleton = m.modelProto->desc.skeleton;
    Math::Matrix43 inverseBind;
    // The order matters: the index is checked before it is used, and the last test also fills
    // inverseBind. If any test fails, the model's root transform stands in for the bone.
    if (!skeleton || !m.joints || boneIndex < 0 || boneIndex >= skeleton->skinJointTotal || !skeleton->InverseBindMatrix(boneIndex, inverseBind)) {
        mat = root;
        return;
    }
    // The joint matrices are skinning matrices: undoing the bind leaves the bone itself.
    Math::Matrix43 bind, bone;
    Math::Invert(bind, inverseBind, Math::HINT_INVERTIBLE);
    Math::Mul(bone, m.GetJointMatrices()[boneIndex], bind);
    LocatorMatFromColumns(mat, bone);
    xMat3x3Mul(&mat, &mat, &root);
}

void zLocator::PlayVFX(uint64_t playedClip, World::CinematicBlobEntity* cinematic) {
    // Checked before anything is stopped, so starting another clip leaves this locator's running
    // effect alone.
    if (playedClip != clipUID) return;
    StopEffect();
    currentTimeRange = 0;
    currentTimer = 0.0f;
    hasSkeleton = false;
    mMat = nullptr;
    if (model >= 0) {
        // The effect has already been stopped, so a missing cinematic or model leaves the locator
        // inactive.
        if (!cinematic || !cinematic->instanceTable || static_cast<uint32_t>(model) >= cinematic->asset->numModels) return;
        World::ModelInstanceArticle& article = cinematic->instanceTable[model].modelInstance;
        if (!article.HasModel()) return;
        modelArticle = &article;
        hasSkeleton = article.model.modelProto->desc.skeleton != nullptr;
        // This points into the cinematic's model, which must stay in place while the locator is
        // active. With a skeleton, Update just tests it for null and fetches the bone through
        // GetBoneMat.
        mMat = hasSkeleton ? article.model.GetJointMatrices() : &article.model.rootTransform;
        if (hasSkeleton) GetBoneMat(modelArticle, bone);
        else LocatorMatFromColumns(mat, *mMat);
    }
    active = true;
    char key[256];
    // The template is found through the hash of the name with this prefix; the text is cut off at
    // 255 characters.
    std::snprintf(key, sizeof key, "UID_%s", name);
    spawnPtAsset = zFXScriptSpawnPtMgr::FindTemplate(xUIDMgrFindUID(xStrHash(key)));
    currentValue = visibility.initialValue;
    // If the initial value is zero, no spawn point is taken until Update reaches the first
    // transition.
    if (currentValue != 0) SetupVFX();
}

void zLocator::SetupVFX() {
    spawnPt = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("zLocatorEntity");
    // A negative model index means the locator is attached to nothing, so it stands unrotated at
    // its own position.
    if (model < 0) {
        mat = xMat4x3{};
        mat.right = {1.0f, 0.0f, 0.0f};
        mat.up = {0.0f, 1.0f, 0.0f};
        mat.at = {0.0f, 0.0f, 1.0f};
        mat.pos = pos;
    } else {
        oldPos = mat.pos;
        dPos = {0.0f, 0.0f, 0.0f};
    }
    if (!assetData) FollowOrientation();
    mat.pos = xVec3Sum(mat.pos, offset);
    // With an animation the start position is the origin, whatever offset was added above; the
    // clip supplies the transform from the next Update on.
    if (assetData) mat.pos = {0.0f, 0.0f, 0.0f};
    if (spawnPt) spawnPt->Init(spawnPtAsset, nullptr, nullptr, -1, &mat.pos, &dPos, nullptr, &mat, false);
}

// Needs a spawn point; Update tests for one before either path that leads here.
void zLocator::MoveSpawnPoint(const xMat4x3& m) {
    spawnPt->mBaseTransform = m;
    spawnPt->mFlags |= FX::kSpawnOverridden;
    for (uint32_t i = 0; i < spawnPt->mNumEvents; ++i) spawnPt->UpdateAttachedFX(i, true);
}

void zLocator::FollowAnimation() {
    const int channels = assetData->jointCount > 0 ? assetData->jointCount.Get() : 1;
    // A clip without joint segments leaves its channels at rest.
    std::fill(evalRotations, evalRotations + 4 * channels, 0.0f);
    std::fill(evalScales, evalScales + 3 * channels, 1.0f);
    std::fill(evalTranslations, evalTranslations + 3 * channels, 0.0f);
    // The rest rotation is the quaternion (0, 0, 0, 1), with its w in the fourth float. Left at
    // zero, the scale-only part of the formula below would not describe a unit rotation.
    for (int c = 0; c < channels; ++c) evalRotations[4 * c + 3] = 1.0f;
    // The clip is sampled from timeMin on: with a timeMin of 2, half a second after the start
    // reads 2.5.
    assetData->RefEvalJoints(currentTimer + visibility.timeMin, evalRotations, evalScales, evalTranslations, 12);
    const float x = evalRotations[0], y = evalRotations[1], z = evalRotations[2], w = evalRotations[3];
    const float* s = evalScales;
    // The columns of R times diag(scale) become the right, up and at rows.
    xMat4x3 m{};
    // Only the first channel is used, and its quaternion must be unit length. A quarter turn about
    // z, with z and w near 0.707, gives a right of (0, 1, 0) times the x scale.
    m.right = {(1.0f - 2.0f * (y * y + z * z)) * s[0], (2.0f * (x * y + z * w)) * s[0], (2.0f * (x * z - y * w)) * s[0]};
    m.up = {(2.0f * (x * y - z * w)) * s[1], (1.0f - 2.0f * (x * x + z * z)) * s[1], (2.0f * (y * z + x * w)) * s[1]};
    m.at = {(2.0f * (x * z + y * w)) * s[2], (2.0f * (y * z - x * w)) * s[2], (1.0f - 2.0f * (x * x + y * y)) * s[2]};
    m.pos = {evalTranslations[0], evalTranslations[1], evalTranslations[2]};
    MoveSpawnPoint(m);
    dPos = xVec3Difference(m.pos, oldPos);
}

void zLocator::Update(float dt) {
    if (!active) return;
    currentTimer += dt;
    if (mMat && spawnPt) {
        oldPos = mat.pos;
        if (hasSkeleton) GetBoneMat(modelArticle, bone);
        else LocatorMatFromColumns(mat, *mMat);
        FollowOrientation();
        mat.pos = xVec3Sum(mat.pos, offset);
        MoveSpawnPoint(mat);
        dPos = xVec3Difference(mat.pos, oldPos);
    }
    // Runs after the model step, so when a locator has both, the animation's transform and dPos
    // are the ones that remain.
    if (assetData && spawnPt) FollowAnimation();
    // Handles at most one transition a call, so two passed in one long frame are worked off over
    // two frames. Just the next entry is looked at, so the times must ascend. Starting on with
    // times 1.5 and 4, the effect goes off after 1.5 and on again after 4.
    if (currentTimeRange < visibility.transitionsCount && currentTimer > visibility.transitions[currentTimeRange]) {
        if (currentValue) {
            // Switched off, the point goes back to the pool rather than staying lent for nothing.
            ReleaseSpawnPoint();
        } else {
            SetupVFX();
        }
        ++currentTimeRange;
        currentValue = !currentValue;
    }
}

void zLocators_Update(float dt) {
    for (int i = 0; i < gLocatorCount; ++i) gLocatorQueue[(gLocatorFirst + i) % kLocatorQueueSlots]->Update(dt);
}

void zLocators_PlayVFX(uint64_t clipUID, World::CinematicBlobEntity* cinematic) {
    // The clip is offered to each queued locator, and PlayVFX turns away those with another clip.
    for (int i = 0; i < gLocatorCount; ++i) gLocatorQueue[(gLocatorFirst + i) % kLocatorQueueSlots]->PlayVFX(clipUID, cinematic);
}

int zLocators_Count() { return gLocatorCount; }

// The index counts from the oldest entry, not from slot 0, so removing a locator moves the later
// ones down by one.
zLocator* zLocators_At(int index) { return index >= 0 && index < gLocatorCount ? gLocatorQueue[(gLocatorFirst + index) % kLocatorQueueSlots] : nullptr; }
