#pragma once
// Links of the renderer's intrusive circular list of live textures; a lone node points at itself.

namespace Scaleform {

struct GRendererNode {
    GRendererNode* pPrev = this;
    GRendererNode* pNext = this;

    GRendererNode() = default;
    GRendererNode(const GRendererNode&) = delete;
    GRendererNode& operator=(const GRendererNode&) = delete;

    bool IsEmpty() const { return pNext == this; }
    /// Links `node` right after this one.
    void PushFront(GRendererNode* node) {
        node->pNext = pNext;
        node->pPrev = this;
        pNext->pPrev = node;
        pNext = node;
    }
    void Unlink() {
        pPrev->pNext = pNext;
        pNext->pPrev = pPrev;
        pPrev = pNext = this;
    }
};

} // namespace Scaleform
