/*
 * Checks how behaviour tree records become linked nodes, which malformed records are refused, and
 * how the factory's heap is bounded. TreeWriter collects nodes and edges; Build gives the finished
 * tree, while Finish gives the raw record and its byte count for the validator. Nodes name each
 * other by id, with id 0 kept for the anchor that marks the root. The refusal cases compare the
 * captured message, so its wording is part of what is tested.
 */
#include "BTRuntimeTestSupport.h"

#include "Engine/Game/zBTNode.h"

#include <functional>

namespace {

using namespace bttest;

class zBTTreeBuildTest : public BTRuntimeTest {};

TEST_F(zBTTreeBuildTest, RecordsHaveTheirDocumentedSizes) {
    EXPECT_EQ(sizeof(Zozu::BehaviorTree), 72u);
    const size_t elements[] = {sizeof(Zozu::SequenceNode), sizeof(Zozu::SelectorNode), sizeof(Zozu::ParallelNode), sizeof(Zozu::DecoratorNode),
                               sizeof(Zozu::ActionNode),   sizeof(Zozu::ConditionNode), sizeof(Zozu::ReferenceNode), sizeof(Zozu::Edge)};
    const size_t documented[] = {12, 20, 12, 28, 16, 24, 12, 12};
    // The two arrays are paired by position and the index is printed on failure: index 3, for
    // example, is the decorator node with 28 bytes.
    for (size_t i = 0; i < std::size(elements); ++i) EXPECT_EQ(elements[i], documented[i]) << i;
    EXPECT_EQ(sizeof(Zozu::BehaviorSet), 32u);
}

TEST_F(zBTTreeBuildTest, TheRootEdgeMayNameTheAnchorEitherWayAndChildrenFollowTheirOrder) {
    for (const bool anchorFirst : {true, false}) {
        TreeWriter w(0x300);
        w.Sequence(5, 0);
        w.Action(6, 1, 0);
        w.Action(7, 0, 1);
        w.Edge(5, 6);
        if (anchorFirst) w.Edge(0, 5);
        else w.Edge(5, 0);
        // This edge names the child first, unlike the one from 5 to 6, so the parent cannot be
        // read from the position of the ids; it follows from which end is nearer the root.
        w.Edge(7, 5);
        zBT* tree = w.Build();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->id, 0x300u);
        // The anchor is not counted: only nodes 5, 6 and 7 are.
        EXPECT_EQ(tree->nodeCount, 3);
        ASSERT_EQ(tree->root->recordId, 5);
        EXPECT_EQ(tree->root->parent, nullptr);
        ASSERT_EQ(tree->root->childCount, 2);
        // Action 7 was written after 6 but has order 0, so it comes first.
        EXPECT_EQ(tree->root->children[0]->recordId, 7);
        EXPECT_EQ(tree->root->children[1]->recordId, 6);
        EXPECT_EQ(tree->root->children[1]->parent, tree->root);
    }
}

TEST_F(zBTTreeBuildTest, ASingleActionBehindTheAnchorIsARootWithoutChildren) {
    TreeWriter w(0x301);
    w.Action(3, 0, 0);
    w.Edge(0, 3);
    zBT* tree = w.Build();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->root->childCount, 0);
    EXPECT_EQ(tree->root->children, nullptr);
    EXPECT_STREQ(tree->root->kindName, "action");
}

TEST_F(zBTTreeBuildTest, ABadTreeIsRefusedWithItsUidAndTheFault) {
    struct Case {
        const char* fault;
        std::function<void(TreeWriter&)> write;
        // Damages the finished record in ways the writer cannot express. Left empty in the other
        // cases, where the test before the call skips it.
        std::function<void(Zozu::BehaviorTree*)> spoil = nullptr;
    };
    // Writes a sequence whose actions have orders 0, 1, 2 and so on, but no edge to the anchor.
    // Each case adds that edge itself, and the first one leaves it out to cause its fault.
    auto sequenceOf = [](TreeWriter& w, int root, std::initializer_list<int> children) {
        w.Sequence(root, 0);
        int order = 0;
        for (int c : children) {
            w.Action(c, order++, 0);
            w.Edge(root, c);
        }
    };
    const Case cases[] = {
        {"no edge joins a root to the anchor 0", [&](TreeWriter& w) { sequenceOf(w, 1, {2}); }},
        {"node id 2 appears twice", [&](TreeWriter& w) { sequenceOf(w, 1, {2}); w.Action(2, 1, 0); w.Edge(0, 1); }},
        {"a node has id 0", [&](TreeWriter& w) { w.Action(0, 0, 0); w.Edge(0, 0); }},
        {"names node id 9, which is absent", [&](TreeWriter& w) { sequenceOf(w, 1, {2}); w.Edge(0, 1); w.Edge(1, 9); }},
        {"node 3 has order 5 outside its parent's 2 children", [&](TreeWriter& w) {
             // Two children allow only the orders 0 and 1.
             w.Sequence(1, 0); w.Action(2, 0, 0); w.Action(3, 5, 0); w.Edge(0, 1); w.Edge(1, 2); w.Edge(1, 3); }},
        {"two children of node 1 have order 0", [&](TreeWriter& w) {
             w.Sequence(1, 0); w.Action(2, 0, 0); w.Action(3, 0, 0); w.Edge(0, 1); w.Edge(1, 2); w.Edge(1, 3); }},
        {"closes a cycle", [&](TreeWriter& w) { sequenceOf(w, 1, {2, 3}); w.Edge(0, 1); w.Edge(2, 3); }},
        {"is not joined to the root", [&](TreeWriter& w) { sequenceOf(w, 1, {2}); w.Action(3, 0, 0); w.Edge(0, 1); }},
        {"no nodes", [](TreeWriter& w) { w.Edge(0, 1); }},
        {"selector 1 has 2 probabilities for 3 children", [](TreeWriter& w) {
             w.Selector(1, 0, Zozu::SelectorNode::Probability, {1.0f, 1.0f});
             // Ids 2, 3 and 4 get orders 0, 1 and 2, so the children are well formed and the count
             // of two weights is the only fault.
             for (int c = 2; c <= 4; ++c) { w.Action(c, c - 2, 0); w.Edge(1, c); }
             w.Edge(0, 1); }},
        {"selector 1 has selectorType 3", [](TreeWriter& w) { w.Selector(1, 0, 3); w.Edge(0, 1); }},
        {"decorator 1 has decoratorType 7", [](TreeWriter& w) { w.Decorator(1, 0, 7, int32_t(0)); w.Action(2, 0, 0); w.Edge(0, 1); w.Edge(1, 2); }},
        {"decorator 1 has no child", [](TreeWriter& w) { w.Decorator(1, 0, Zozu::DecoratorNode::Timer, int32_t(0)); w.Edge(0, 1); }},
        {"condition 1 has conditionType 2", [](TreeWriter& w) { w.Condition(1, 0, 0, 2); w.Edge(0, 1); }},
        {"a second edge to the anchor 0", [&](TreeWriter& w) { sequenceOf(w, 1, {2}); w.Edge(0, 1); w.Edge(2, 0); }},
        {"actionNodes (4000) run past the record", [&](TreeWriter& w) { sequenceOf(w, 1, {2}); w.Edge(0, 1); },
         [](Zozu::BehaviorTree* t) { t->actionNodes.count = 4000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Drops the previous case's message, which could otherwise satisfy the searches below.
        ClearCaptured();
        TreeWriter w(0x0000000200000ABCull);
        c.write(w);
        uint32_t bytes = 0;
        Zozu::BehaviorTree* record = w.Finish(&bytes);
        // The writer fills in true counts, so a false one can only be set here: 4000 actions of 16
        // bytes would need 64000 bytes, far more than the byte count Finish reported.
        if (c.spoil) c.spoil(record);
        EXPECT_FALSE(zBTTreeValidator::Validate(record, bytes));
        const std::string message = Captured();
        EXPECT_NE(message.find("behaviour tree 0x0000000200000ABC: "), std::string::npos) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        EXPECT_NE(message.find("; not built"), std::string::npos) << message;
    }
}

TEST_F(zBTTreeBuildTest, TheFactoryHeapHoldsHalfAMegabyteUntilTheSceneExits) {
    // The heap is filled until Allocate returns null. 0x80000 bytes are 64 blocks of 8192, and the
    // lower bound accepts 62, leaving up to two blocks' worth for the heap's own use.
    int blocks = 0;
    while (zBTFactory::Allocate(8192)) ++blocks;
    EXPECT_LE(blocks * 8192, 0x80000);
    EXPECT_GE(blocks * 8192, 0x80000 - 2 * 8192) << blocks;
    zBTFactory::SceneExit();
    EXPECT_EQ(zBTFactory::Allocate(64), nullptr);
    // Destroying null must be accepted even after the heap is gone.
    zBTFactory::Destroy(nullptr);
}

} // namespace
