// Waits for the renderer: nothing is drawn yet, so the UI movies are not drawn either, the rendering
// switch is only recorded, and a frame only ends the life of its temporary nodes.
#include "Source/Engine/Graphics/SceneGraph.h"

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

bool SceneGraph::renderScaleformComponents = false;
bool SceneGraph::renderingOn = true;

namespace {
// This frame's temporary nodes, linked through their own `temporaryNext` so that attaching takes no
// memory; they live in per-frame memory that is emptied right after the frame.
Node* gTemporaryFirst = nullptr;
Node* gTemporaryLast = nullptr;
} // namespace

void SceneGraph::ToggleRendering(bool on) { renderingOn = on; }

void SceneGraph::AttachTemporaryNode(Node* node, void (*detach)(Node*)) {
    if (node == gTemporaryLast || node->temporaryNext) return;
    node->temporaryDetach = detach;
    if (gTemporaryLast) {
        gTemporaryLast->temporaryNext = node;
    } else {
        gTemporaryFirst = node;
    }
    gTemporaryLast = node;
}

void SceneGraph::RenderFrame() {
    Node* node = gTemporaryFirst;
    gTemporaryFirst = gTemporaryLast = nullptr;
    while (node) {
        Node* next = node->temporaryNext;
        void (*detach)(Node*) = node->temporaryDetach;
        node->temporaryNext = nullptr;
        node->temporaryDetach = nullptr;
        node->attached = false;
        node->updateThread = false;
        node->detachPending = false;
        node->RenderDetach();
        if (detach) detach(node);
        node = next;
    }
}

} // namespace Graphics
