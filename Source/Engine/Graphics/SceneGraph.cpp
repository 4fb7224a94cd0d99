// The scene graph's lists: fixed capacities taken once at start-up, so a frame allocates nothing. A
// list that is full refuses what would overflow it with a report, rather than writing past its end.
#include "Source/Engine/Graphics/SceneGraph.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/PoolArray.h"

namespace Graphics {

// Holds the drawing switches that RenderFrame reads, and four file-local lists: update scenes,
// render scenes, and two queues of nodes waiting to be detached. CreateLists must succeed before
// anything can be added, since a list without memory has capacity zero and refuses every entry.
// Scenes stay listed from frame to frame, while RenderFrameEnd works through both node queues and
// detaches what they hold.
bool SceneGraph::renderGameComponents = true;
bool SceneGraph::renderScaleformComponents = true;
bool SceneGraph::perfGlobalsEnableScaleformComponents = true;

namespace {

struct TempNodeRef {
    Node* node;
    void (*detachCB)(Node*);
};

Util::PoolArray<TempNodeRef> gTemporaryNodes;
Util::PoolArray<Node*> gTailDetachNodes;
Util::PoolArray<Scene*> gUpdateScenes;
Util::PoolArray<Scene*> gRenderScenes;

// The counts are zeroed first, so a failed allocation leaves a list that Append sees as full (0 >=
// 0) and never writes to.
template <typename T>
bool Allocate(Util::PoolArray<T>& list, int capacity) {
    list.size = 0;
    list.poolSize = 0;
    list.pool = static_cast<T*>(Memory::AllocGlobalHeap(sizeof(T) * static_cast<unsigned long>(capacity), Memory::GlobalHeapMain, eMemMgrTag_Graphics, false));
    if (!list.pool) return false;
    list.poolSize = capacity;
    return true;
}

template <typename T>
void Free(Util::PoolArray<T>& list) {
    if (list.pool) Memory::FreeGlobalHeap(list.pool, Memory::GlobalHeapMain);
    list = Util::PoolArray<T>();
}

template <typename T>
bool Append(Util::PoolArray<T>& list, const T& value, const char* what) {
    if (list.size >= list.poolSize) {
        OSReport("SceneGraph: the list of %s is full (%d); one more is refused\n", what, list.poolSize);
        return false;
    }
    list.PushBack(value);
    return true;
}

// Both flags are cleared before RenderDetach runs, so an override already sees the node as
// detached.
void DetachNode(Node* node) {
    node->attached = false;
    node->detachPending = false;
    node->RenderDetach();
}

} // namespace

bool SceneGraph::CreateLists() {
    // The chain stops at the first failure; lists allocated before it keep their memory until
    // DestroyLists.
    const bool made = Allocate(gTemporaryNodes, kMaxTemporaryNodes) && Allocate(gTailDetachNodes, kMaxTailDetachNodes) &&
                      Allocate(gUpdateScenes, kMaxScenes) && Allocate(gRenderScenes, kMaxScenes);
    if (!made) OSReport("SceneGraph: no memory for the scene graph lists\n");
    return made;
}

void SceneGraph::DestroyLists() {
    Free(gRenderScenes);
    Free(gUpdateScenes);
    Free(gTailDetachNodes);
    Free(gTemporaryNodes);
}

// Switching this off skips only the entries: batches are still gathered, and their viewports still
// started and finished.
void SceneGraph::ToggleRendering(bool on) { renderGameComponents = on; }
void SceneGraph::ToggleScaleformRendering(bool on) { renderScaleformComponents = on; }

void SceneGraph::AttachTemporaryNode(Node* node, void (*detach)(Node*)) {
    // A node holds at most one place in the queue, and a repeated call leaves the first callback
    // in force. The flag is set only when the append succeeds, so a refused node can be offered
    // again.
    if (node->temporaryListed) return;
    if (Append(gTemporaryNodes, TempNodeRef{node, detach}, "temporary nodes")) node->temporaryListed = true;
}

void SceneGraph::TailDetachNode(Node* node) { Append(gTailDetachNodes, node, "tail-detach nodes"); }
void SceneGraph::AddUpdateScene(Scene* scene) { Append(gUpdateScenes, scene, "update scenes"); }
void SceneGraph::AddRenderScene(Scene* scene) { Append(gRenderScenes, scene, "render scenes"); }

void SceneGraph::RemoveRenderScene(Scene* scene) {
    for (int i = 0; i < gRenderScenes.size; ++i) {
        if (gRenderScenes[i] != scene) continue;
        gRenderScenes[i] = gRenderScenes.Back();
        --gRenderScenes.size;
        return;
    }
}

void SceneGraph::RenderFrameEnd() {
    for (int i = 0; i < gRenderScenes.size; ++i) gRenderScenes[i]->RenderFrameEnd();
    // A callback may attach a node for the next frame; it goes after the ones taken here.
    const int temporaryCount = gTemporaryNodes.size;
    for (int i = 0; i < temporaryCount; ++i) {
        const TempNodeRef ref = gTemporaryNodes[i];
        // Cleared before the callback, which could otherwise not queue the same node again:
        // AttachTemporaryNode would return early.
        ref.node->temporaryListed = false;
        DetachNode(ref.node);
        if (ref.detachCB) ref.detachCB(ref.node);
    }
    // Moves the nodes queued by callbacks to the front. With 5 taken and 2 added, entries 5 and 6
    // move to 0 and 1, and the size drops from 7 to 2.
    for (int i = temporaryCount; i < gTemporaryNodes.size; ++i) gTemporaryNodes[i - temporaryCount] = gTemporaryNodes[i];
    gTemporaryNodes.size -= temporaryCount;
    // The size is read afresh on each pass, so a node queued here by a callback above or by a
    // RenderDetach is still detached this frame.
    for (int i = 0; i < gTailDetachNodes.size; ++i) DetachNode(gTailDetachNodes[i]);
    gTailDetachNodes.size = 0;
}

int SceneGraph::UpdateSceneCount() { return gUpdateScenes.size; }
Scene* SceneGraph::UpdateScene(int i) { return gUpdateScenes[i]; }
int SceneGraph::RenderSceneCount() { return gRenderScenes.size; }
Scene* SceneGraph::RenderScene(int i) { return gRenderScenes[i]; }
// This is the live list, not a copy: later additions and removals show through the reference.
Util::PoolArray<Scene*>& SceneGraph::RenderScenes() { return gRenderScenes; }

} // namespace Graphics
