// The pools of reference-instance animation, binding and unbinding ranges of instances, the
// enabled and disabled rings and the distance- and frame-rate-driven level of detail.
#include "Engine/Core/x/xModelRefAnim.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimBlob.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <cstddef>

using RefNode = xModelInstance::RefInstanceAnimation;
using RefUnique = xModelInstance::RefUniqueAnimation;

namespace xModelRefAnim {
// The entries are threaded into two doubly linked lists, used and available. Nodes point at an
// entry's animFile and EntryOf finds the entry again by that address, so entries must stay in
// place.
RefUnique uniqueRefAnimations[kRefUniqueAnimations];
RefUnique* uniqueRefAnimationsUsed = nullptr;
RefUnique* uniqueRefAnimationsAvailable = nullptr;
xMemPool refAnimPool{};
// Shared by the models but compared with each model's own numAnimationsEnabled: a limit of 8
// allows 8 running instances per model.
uint32_t referenceAnimationLimit = kRefAnimNoLimit;
float referenceAnimationLODMinFPS = 30.0f;
float referenceAnimationLODCurrentFPS = 30.0f;
float refAnimLimitRefreshTimeElapsed = 0.0f;
} // namespace xModelRefAnim

using namespace xModelRefAnim;

namespace {

// The largest distance that fits the 14 bits xModelStoreLODDistance keeps. New nodes start with
// it, so an instance not measured yet counts as far away.
constexpr uint32_t kFarLOD = 16383;

const Graphics::ModelPrototype* PrototypeOf(const World::xOGModel* model) {
    return model->mModelArt.HasModel() ? model->mModelArt.model.modelProto : nullptr;
}

// The index of the prototype's reference entry with that id and the instances before it; -1 when none.
int FindEntry(const Graphics::ModelPrototype* proto, uint64_t referenceID, int* instancesBefore) {
    // Instances are numbered through the whole prototype, entry after entry. With entries of 3, 5
    // and 2 instances, the third entry's id gives index 2 and 8 instances before it.
    int before = 0;
    for (int k = 0; proto && k < proto->desc.refEntryCount; ++k) {
        const Graphics::ModelPrototype::ReferenceModelEntry& entry = proto->desc.refEntries[k];
        if (entry.id == referenceID) {
            *instancesBefore = before;
            return k;
        }
        before += entry.numInstances;
    }
    return -1;
}

RefNode* TakeNode() {
    return static_cast<RefNode*>(xMemPoolTake(&refAnimPool));
}

// The next chain holds enabled and disabled nodes alike, so one walk frees both rings. Reference
// counts are not touched: bound nodes have to give up their animations beforehand.
void FreeNodes(World::xOGModel* model) {
    for (RefNode* node = model->referenceAnimations; node;) {
        RefNode* next = node->next;
        xMemPoolFree(&refAnimPool, node);
        node = next;
    }
    model->referenceAnimations = nullptr;
    model->enabledReferenceAnimations = nullptr;
    model->disabledReferenceAnimations = nullptr;
    model->nextReferenceAnimationLODUpdate = nullptr;
    model->numAnimationsEnabled = 0;
}

RefUnique* FindUsed(uint64_t animationID) {
    for (RefUnique* entry = uniqueRefAnimationsUsed; entry; entry = entry->next)
        if (entry->animID == animationID) return entry;
    return nullptr;
}

RefUnique* EntryOf(const xAnimFile* file) {
    for (RefUnique& entry : uniqueRefAnimations)
        if (file == &entry.animFile) return &entry;
    return nullptr;
}

// Builds the shared file over the animation asset's data; an asset that is not loaded leaves a file
// of no time that poses nothing.
void BuildFile(RefUnique* entry) {
    World::EntityManager* manager = World::GetEntityManager();
    // The id comes from a record: only a whole animation blob is read as one.
    entry->animFileRawDataPtr = manager ? zAnimBlobFind(entry->animID) : nullptr;
    if (!entry->animFileRawDataPtr) {
        OSReport("xModelRefAnim: animation 0x%016llX is not loaded\n", static_cast<unsigned long long>(entry->animID));
        entry->animFile = xAnimFile{};
        entry->animFile.RawData = &entry->animFileRawDataPtr;
        return;
    }
    xAnimFileNewBilinearPrealloc(&entry->animFile, &entry->animFileRawDataPtr, "", 0, 0, nullptr, 1, 1, 1, nullptr);
}

// The node must be in the ring that head belongs to. Its own links keep their old values, so the
// callers push it into the other ring straight away.
void Unlink(RefNode*& head, RefNode* node) {
    if (node->nextAnim == node) {
        head = nullptr;
    } else {
        node->lastAnim->nextAnim = node->nextAnim;
        node->nextAnim->lastAnim = node->lastAnim;
        if (head == node) head = node->nextAnim;
    }
}

// Inserts before the head (at the end of the ring's order) and makes the node the head.
void PushHead(RefNode*& head, RefNode* node) {
    if (!head) {
        node->nextAnim = node->lastAnim = node;
    } else {
        // head->lastAnim is the ring's tail and is used twice before it is overwritten. Pushing C
        // onto A, B gives C, A, B.
        node->nextAnim = head;
        node->lastAnim = head->lastAnim;
        head->lastAnim->nextAnim = node;
        head->lastAnim = node;
    }
    head = node;
}

// The instance's anchor placed by the prototype's rest transforms and the model's root.
Math::Vector InstancePosition(const Graphics::Model& gm, const RefNode* node) {
    Math::Matrix43 m;
    gm.modelProto->GetInstanceMatrix(node->refModelProtoInstanceNum, m);
    Math::Matrix43 world;
    Math::Mul(world, m, gm.rootTransform);
    return world.GetPos();
}

void Measure(World::xOGModel* model, RefNode* node) {
    const xCamGroup* camera = &zViewportGetCamera(0)->camGroup;
    if (!model->mModelArt.HasModel()) return;
    const Math::Vector p = InstancePosition(model->mModelArt.model, node);
    const float dx = p.GetScalarX() - camera->mat.pos.x;
    const float dy = p.GetScalarY() - camera->mat.pos.y;
    const float dz = p.GetScalarZ() - camera->mat.pos.z;
    xModelStoreLODDistance(node, static_cast<uint32_t>(dx * dx + dy * dy + dz * dz));
}

// The threshold comes from the first renderable of the instance's reference entry. Without one it
// is 0, and a stored distance above 0 then counts as far. The caller must have checked that there
// is a model.
float LODDistanceOf(World::xOGModel* model, const RefNode* node) {
    Graphics::Model& gm = model->mModelArt.model;
    const Graphics::ModelPrototype::ReferenceModelEntry* entry = nullptr;
    int local = 0;
    gm.modelProto->GetReferenceModelInfoFromInstanceNumber(node->refModelProtoInstanceNum, entry, local);
    if (!entry || entry->firstRenderableOffset >= gm.GetRenderableCount()) return 0.0f;
    return gm.GetRenderable(entry->firstRenderableOffset).lodData.data.w;
}

} // namespace

// Entries past n belong to neither list and stay unused. Files and reference counts are wiped, so
// no node may still be bound when this runs.
void xModelUniqueRefAnimationPoolInit(unsigned n) {
    if (n > kRefUniqueAnimations) n = kRefUniqueAnimations;
    uniqueRefAnimationsUsed = nullptr;
    uniqueRefAnimationsAvailable = n ? &uniqueRefAnimations[0] : nullptr;
    for (unsigned k = 0; k < n; ++k) {
        RefUnique& entry = uniqueRefAnimations[k];
        entry = RefUnique{};
        entry.previous = k ? &uniqueRefAnimations[k - 1] : nullptr;
        entry.next = k + 1 < n ? &uniqueRefAnimations[k + 1] : nullptr;
    }
}

bool xModelRefAnimNodePoolInit(unsigned count) {
    refAnimPool = xMemPool{};
    refAnimPool.NextOffset = offsetof(RefNode, forUseByMemPool);
    refAnimPool.Size = sizeof(RefNode);
    refAnimPool.NumRealloc = 0;
    // xMemAlloc records the block in the current memory level: popping that level takes the nodes
    // away, and the pool must then be set up again.
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(RefNode) * count, 0, eMemMgrTag_Anim);
    if (!block) {
        OSReport("xModelRefAnim: no memory for %u reference-instance nodes\n", count);
        return false;
    }
    refAnimPool.Buffer = block;
    xMemPoolAddElements(&refAnimPool, block, count);
    return true;
}

// Drops n references, stopping at 0 instead of wrapping (3 minus 5 gives 0). At 0 the entry moves
// from the used list to the front of the available list and may be rebuilt for another animation,
// so the caller's node must let go of its file.
void xModelRemoveRefAnimation(RefUnique* entry, unsigned n) {
    if (!entry) return;
    entry->refCount = entry->refCount > n ? entry->refCount - n : 0;
    if (entry->refCount != 0) return;
    entry->animID = 0;
    if (entry->previous) entry->previous->next = entry->next;
    if (entry->next) entry->next->previous = entry->previous;
    if (uniqueRefAnimationsUsed == entry) uniqueRefAnimationsUsed = entry->next;
    entry->previous = nullptr;
    entry->next = uniqueRefAnimationsAvailable;
    if (uniqueRefAnimationsAvailable) uniqueRefAnimationsAvailable->previous = entry;
    uniqueRefAnimationsAvailable = entry;
}

void xModelStoreLODDistance(RefNode* node, uint32_t distance2) { node->currentLODDistance = distance2 & 0x3FFF; }

void xModelSetReferenceAnimationLimit(uint32_t limit) {
    if (limit == referenceAnimationLimit) return;
    referenceAnimationLimit = limit;
    if (!Host::TraceOn(Host::Trace::Anim)) return;
    if (limit == kRefAnimNoLimit) Host::TracePrint(Host::Trace::Anim, "anim reflimit none");
    else Host::TracePrint(Host::Trace::Anim, "anim reflimit %u", limit);
}

void xModelUpdateReferenceAnimationLODFPS(float dt) {
    refAnimLimitRefreshTimeElapsed += dt;
    // At a steady dt this settles at 1 / dt: with dt = 1/30, 30 * 29/30 + 1 stays 30, while a
    // first frame of 1/60 moves 30 to 30.5.
    referenceAnimationLODCurrentFPS = referenceAnimationLODCurrentFPS * (1.0f - dt) + 1.0f;
    if (refAnimLimitRefreshTimeElapsed <= refAnimLimitRefreshTime) return;
    const uint32_t limit = referenceAnimationLimit;
    const float minimum = referenceAnimationLODMinFPS;
    const float current = referenceAnimationLODCurrentFPS;
    if (current >= minimum) {
        if (limit != kRefAnimNoLimit) xModelSetReferenceAnimationLimit(limit + 1);
    } else if (limit != 0) {
        // The share by which the rate falls short. With minimum 30, current 22.5 and limit 10 it
        // is 0.25; the product 2.5 rounds up to 3 and the limit becomes 7. Rounding up lets a
        // small shortfall still cost one instance.
        const float f = minimum > 0.0f ? (minimum - current) / minimum : minimum - current;
        const float product = static_cast<float>(limit) * f;
        // The negated test below is also true for NaN. Taking the whole limit in these cases
        // avoids converting a float that uint32_t cannot hold, which is undefined in C++.
        const float up = std::ceil(product);
        // A share beyond the whole limit (or none at all) takes it to 0, never round.
        const uint32_t r = up >= static_cast<float>(limit) || !(up >= 0.0f) ? limit : static_cast<uint32_t>(up);
        xModelSetReferenceAnimationLimit(r < limit ? limit - r : 0);
    }
    refAnimLimitRefreshTimeElapsed = 0.0f;
}

namespace World {

// Takes one node for each reference instance of the prototype and chains them in instance order,
// which GetRefAnimation counts on. The model must hold no nodes beforehand, as the old pointers
// are simply cleared.
bool xOGModel::AllocAnimationInstances() {
    numAnimationsEnabled = 0;
    referenceAnimations = enabledReferenceAnimations = disabledReferenceAnimations = nextReferenceAnimationLODUpdate = nullptr;
    const Graphics::ModelPrototype* proto = PrototypeOf(this);
    const int count = proto ? proto->refInstanceCount : 0;
    RefNode* last = nullptr;
    for (int k = 0; k < count; ++k) {
        RefNode* node = TakeNode();
        if (!node) {
            OSReport("xModelRefAnim: the pool of %u reference-instance nodes is used up; the model's %d instances do not animate\n",
                     kRefInstanceNodes, count);
            FreeNodes(this);
            return false;
        }
        *node = RefNode{};
        node->enabled = 1;
        node->currentLODDistance = kFarLOD;
        node->refModelProtoInstanceNum = static_cast<uint16_t>(k);
        if (last) last->next = node;
        else referenceAnimations = node;
        last = node;
        // PushHead makes the node the head; putting the head back to the first node leaves the new
        // one last. The ring then runs 0, 1, 2 rather than 2, 1, 0.
        PushHead(enabledReferenceAnimations, node);
        enabledReferenceAnimations = referenceAnimations;
        ++numAnimationsEnabled;
    }
    nextReferenceAnimationLODUpdate = referenceAnimations;
    return true;
}

// instance counts within the entry: instance 2 of an entry with 3 instances before it is node 5 of
// the chain. An unknown id, or a chain that ends sooner, gives null.
RefNode* xOGModel::GetRefAnimation(uint64_t referenceID, uint16_t instance) {
    int before = 0;
    if (FindEntry(PrototypeOf(this), referenceID, &before) < 0) return nullptr;
    const uint16_t n = static_cast<uint16_t>(instance + before);
    RefNode* node = referenceAnimations;
    for (uint16_t k = 0; k < n && node; ++k) node = node->next;
    return node;
}

int xOGModel::BindRefModelAnimation(const xRefModelAnimationData& data) {
    const Graphics::ModelPrototype* proto = PrototypeOf(this);
    int before = 0;
    const int index = FindEntry(proto, data.referenceID, &before);
    if (index < 0) return 0;
    // Comes before GetRefAnimation, which walks the nodes made here for the whole model.
    if (boundRefModelInstanceAnimationCount == 0) AllocAnimationInstances();
    const uint16_t first = static_cast<uint16_t>(data.firstBoundInstance);
    RefNode* node = GetRefAnimation(data.referenceID, first);
    const int count = data.numBoundInstances >= 0 ? data.numBoundInstances
                                                  : static_cast<uint16_t>(proto->desc.refEntries[index].numInstances - first);
    RefUnique* entry = FindUsed(data.animationID);
    if (entry) {
        // Nodes that already play this animation hold a reference, so rebinding them adds none.
        RefNode* at = node;
        for (int k = 0; k < count && at; ++k, at = at->next)
            if (at->animFile != &entry->animFile) ++entry->refCount;
    } else {
        if (count == 0) return 0;
        entry = uniqueRefAnimationsAvailable;
        if (!entry) {
            OSReport("xModelRefAnim: all %u unique reference animations are in use; animation 0x%016llX is not played\n", kRefUniqueAnimations,
                     static_cast<unsigned long long>(data.animationID));
            return 0;
        }
        uniqueRefAnimationsAvailable = entry->next;
        if (uniqueRefAnimationsAvailable) uniqueRefAnimationsAvailable->previous = nullptr;
        entry->animID = data.animationID;
        entry->previous = nullptr;
        entry->next = uniqueRefAnimationsUsed;
        if (uniqueRefAnimationsUsed) uniqueRefAnimationsUsed->previous = entry;
        uniqueRefAnimationsUsed = entry;
        entry->refCount += static_cast<uint32_t>(count);
    }
    // A new entry arrives with exactly count references and gets its file here, ahead of the loop
    // that reads its Duration.
    if (entry->refCount == static_cast<uint32_t>(count)) BuildFile(entry);
    for (int k = 0; k < count; ++k, node = node->next) {
        if (!node) return k;
        if (node->animFile != &entry->animFile) {
            // The old reference is dropped while the node still points at it. A node that changes
            // animations is already in the bound count, which therefore stays the same.
            if (node->animFile) xModelRemoveRefAnimation(EntryOf(node->animFile), 1);
            else ++boundRefModelInstanceAnimationCount;
        }
        node->animFile = &entry->animFile;
        node->looping = data.looping ? 1 : 0;
        node->time = data.randomizeStartTime ? entry->animFile.Duration * (static_cast<float>(xrand_GenRandInt32()) * 0x1p-32f) : 0.0f;
    }
    return count;
}

int xOGModel::UnbindRefModelAnimation(uint64_t referenceID, uint16_t firstInstance, int count) {
    const Graphics::ModelPrototype* proto = PrototypeOf(this);
    int before = 0;
    const int index = FindEntry(proto, referenceID, &before);
    if (index < 0) return 0;
    const Graphics::ModelPrototype::ReferenceModelEntry& entry = proto->desc.refEntries[index];
    if (count < 0) count = static_cast<uint16_t>(entry.numInstances - firstInstance);
    RefNode* node = GetRefAnimation(referenceID, firstInstance);
    Graphics::Model& gm = mModelArt.model;
    int unbound = 0;
    for (int k = 0; k < count && node; ++k, node = node->next) {
        if (!node->animFile) continue;
        xModelRemoveRefAnimation(EntryOf(node->animFile), 1);
        --boundRefModelInstanceAnimationCount;
        ++unbound;
        node->animFile = nullptr;
        // With offset 10, 4 transforms per instance, firstInstance 2 and k 1 this is 10 + 3 * 4 =
        // 22: transforms 22 to 25 return to the prototype's values, as the unbound node no longer
        // drives them.
        const int firstTransform = entry.childTransformOffset + (firstInstance + k) * entry.numChildTransforms;
        for (int t = 0; t < entry.numChildTransforms; ++t) {
            const int i = firstTransform + t;
            if (i >= 0 && i < gm.GetChildTransformCount() && i < proto->desc.transformCount) gm.SetChildTransform(i, proto->GetChildTransform(i));
        }
    }
    gm.CommitWorldTransformAttached();
    // With nothing bound the nodes go back to the pool; this waits until after the loop, which
    // still walks them.
    if (boundRefModelInstanceAnimationCount <= 0) {
        boundRefModelInstanceAnimationCount = 0;
        FreeNodes(this);
    }
    return unbound;
}

// Gives up the references before freeing the nodes that name them. Unlike UnbindRefModelAnimation
// it leaves the child transforms as they are.
void xOGModel::ReleaseReferenceAnimations() {
    for (RefNode* node = referenceAnimations; node; node = node->next)
        if (node->animFile) xModelRemoveRefAnimation(EntryOf(node->animFile), 1);
    boundRefModelInstanceAnimationCount = 0;
    FreeNodes(this);
}

void xOGModel::RefAnimationEnable(RefNode* node) {
    if (node->enabled) return;
    // Unlink comes first because it needs the ring links that PushHead overwrites. The update
    // cursor is not touched, so its node may now sit in the other ring.
    Unlink(disabledReferenceAnimations, node);
    PushHead(enabledReferenceAnimations, node);
    node->enabled = 1;
    ++numAnimationsEnabled;
}

void xOGModel::RefAnimationDisable(RefNode* node) {
    if (!node->enabled) return;
    Unlink(enabledReferenceAnimations, node);
    PushHead(disabledReferenceAnimations, node);
    node->enabled = 0;
    --numAnimationsEnabled;
}

// Walks one ring, then the other, and starts over, skipping an empty one. With A, B enabled and C
// disabled, B is followed by C and C by A. The cursor must not be null.
RefNode* xOGModel::GetNextAnimationLODUpdateNode() const {
    RefNode* n = nextReferenceAnimationLODUpdate->nextAnim;
    if (n == enabledReferenceAnimations) return disabledReferenceAnimations ? disabledReferenceAnimations : enabledReferenceAnimations;
    if (n == disabledReferenceAnimations) return enabledReferenceAnimations ? enabledReferenceAnimations : disabledReferenceAnimations;
    return n;
}

// Moves instances between the rings a little at a time. Over the limit, a call disables the
// enabled ring's head and does at most one sorting step at the cursor; otherwise it checks up to
// four nodes against their own distance thresholds.
void xOGModel::UpdateReferenceAnimationLOD() {
    if (!nextReferenceAnimationLODUpdate || !mModelArt.HasModel()) return;
    if (numAnimationsEnabled > referenceAnimationLimit) {
        if (enabledReferenceAnimations) RefAnimationDisable(enabledReferenceAnimations);
        // Read after the disable above, which may have moved the cursor's node into the disabled
        // ring.
        RefNode* cursor = nextReferenceAnimationLODUpdate;
        RefNode* n = GetNextAnimationLODUpdateNode();
        // The last enabled node has no neighbour to trade with, but the last disabled node may
        // challenge the head of the enabled ring.
        const bool endsRing = cursor->nextAnim == (cursor->enabled ? enabledReferenceAnimations : disabledReferenceAnimations);
        const bool swappable = cursor->enabled ? !endsRing : (!endsRing || (enabledReferenceAnimations && n == enabledReferenceAnimations));
        if (!swappable) {
            nextReferenceAnimationLODUpdate = n;
            return;
        }
        // The cursor alone is measured; n is judged by the distance stored at an earlier visit, or
        // by kFarLOD.
        Measure(this, cursor);
        // Moving a nearer node back one place at a time brings the farther ones towards the front
        // of each ring, so the head disabled above tends to be a far one.
        if (cursor->currentLODDistance < n->currentLODDistance) {
            if (cursor->enabled == n->enabled) {
                // Neighbours in one ring: the cursor moves behind n.
                RefNode*& head = cursor->enabled ? enabledReferenceAnimations : disabledReferenceAnimations;
                if (head == cursor) head = n;
                else if (head == n) head = cursor;
                cursor->lastAnim->nextAnim = n;
                n->lastAnim = cursor->lastAnim;
                cursor->nextAnim = n->nextAnim;
                n->nextAnim->lastAnim = cursor;
                n->nextAnim = cursor;
                cursor->lastAnim = n;
            } else {
                // The nearer disabled instance takes the place of the farther enabled one: it heads the
                // enabled ring, and n ends the disabled ring where the cursor was.
                RefAnimationEnable(cursor);
                RefAnimationDisable(n);
                // RefAnimationDisable put n at the head; moving the head on by one makes n the
                // tail: n, D, E becomes D, E, n. Alone in the ring, n is head and tail already.
                if (n->nextAnim != n) disabledReferenceAnimations = n->nextAnim;
            }
        }
        nextReferenceAnimationLODUpdate = GetNextAnimationLODUpdateNode();
        return;
    }
    for (int k = 0; k < 4 && nextReferenceAnimationLODUpdate; ++k) {
        RefNode* node = nextReferenceAnimationLODUpdate;
        // Advanced before the node changes rings, because relinking replaces its nextAnim.
        nextReferenceAnimationLODUpdate = GetNextAnimationLODUpdateNode();
        if (!node->animFile) continue;
        Measure(this, node);
        const float lod = LODDistanceOf(this, node);
        const bool far = static_cast<float>(node->currentLODDistance) > lod;
        // Enabling asks for room below the limit, so this branch cannot push the count above it
        // and set off the disabling at the top.
        if (node->enabled && far) RefAnimationDisable(node);
        else if (!node->enabled && !far && numAnimationsEnabled < referenceAnimationLimit) RefAnimationEnable(node);
    }
}

} // namespace World
