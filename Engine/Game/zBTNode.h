#pragma once
// A node of a built behaviour tree, shared by every client that runs the tree, and the iterators
// through which a running task walks a node's children. Nodes live in scene memory; running one
// means creating a task for it from the behaviour-tree factory heap.

#include "Engine/Game/zBTFactory.h"

namespace Zozu {
struct BTNodeBase;
}
class zBTTask;

class zBTNode {
public:
    /// Walks the children of a node in some order.
    class ChildIteratorBase {
    public:
        virtual void SetOwner(zBTNode* owner) = 0;
        virtual void Begin() = 0;
        virtual void Next() = 0;
        virtual zBTNode* Current() = 0;
        virtual bool IsDone() = 0;
        virtual void Cleanup() {}

    protected:
        ~ChildIteratorBase() = default;
    };

    /// Children in stored order.
    class ChildIterator : public ChildIteratorBase {
    public:
        void SetOwner(zBTNode* o) override { owner = o; }
        void Begin() override { index = 0; }
        void Next() override { ++index; }
        zBTNode* Current() override { return owner->children[index]; }
        bool IsDone() override { return index >= owner->childCount; }

        zBTNode* owner = nullptr;
        int index = 0;
    };

    /// Children from last to first.
    class ReverseChildIterator : public ChildIterator {
    public:
        void Begin() override { index = owner->childCount - 1; }
        void Next() override { --index; }
        bool IsDone() override { return index < 0; }
    };

    /// Children in a uniformly random order, each once.
    class RandomChildIterator : public ChildIteratorBase {
    public:
        /// Takes the index array from the factory heap the first time an owner is set.
        void SetOwner(zBTNode* o) override;
        void Begin() override;
        void Next() override;
        zBTNode* Current() override { return owner->children[current]; }
        bool IsDone() override { return validCount == 0; }
        /// Returns the index array to the factory heap.
        void Cleanup() override;

        zBTNode* owner = nullptr;
        int currIdx = 0;
        int current = 0;
        int validCount = 0;
        int* indices = nullptr;

    protected:
        /// Picks `currIdx` and `current` among the first `validCount` entries.
        virtual void Draw();
        /// Swaps the picked entry to the end of the valid range and shrinks it.
        void Remove();
    };

    virtual bool Setup(const Zozu::BTNodeBase* record) = 0;
    /// A new task for this node, or null when the factory heap has no room.
    virtual zBTTask* CreateTask() = 0;
    /// Cleans the task up and returns it to the factory heap.
    virtual void DestroyTask(zBTTask* task);
    /// A new iterator over the children, owner already set; null for leaves (or without room).
    virtual ChildIteratorBase* CreateIterator() { return nullptr; }
    /// Cleans the iterator up and returns it to the factory heap.
    virtual void DestroyIterator(ChildIteratorBase* iterator);

    zBTNode* parent = nullptr;
    int childCount = 0;
    zBTNode** children = nullptr;
    int recordId = 0; ///< the record's node id, for traces and messages
    /// The kind as traces name it: "sequence", "selector", "parallel", "decorator", "action",
    /// "condition" or "reference".
    const char* kindName = "";

protected:
    ~zBTNode() = default;
    /// A factory-heap iterator of kind T over this node; null without room.
    template <typename T>
    ChildIteratorBase* MakeIterator() {
        T* it = zBTFactory::Create<T>();
        if (it) it->SetOwner(this);
        return it;
    }
};
