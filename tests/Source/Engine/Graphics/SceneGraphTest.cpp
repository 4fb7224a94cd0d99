#include "Source/Engine/Graphics/SceneGraph.h"

#include "Source/Engine/Graphics/Node.h"
#include "TestSupport.h"

#include <vector>

namespace {

using Graphics::Node;
using Graphics::SceneGraph;

std::vector<std::pair<Node*, bool>> gDetached; // each callback's node and whether it was still attached

void Record(Node* node) { gDetached.push_back({node, node->attached || node->renderAttached}); }

void Attach(Node& node, void (*detach)(Node*)) {
    node.attached = node.updateThread = true;
    SceneGraph::AttachTemporaryNode(&node, detach);
    node.RenderAttach();
}

TEST(SceneGraphTest, TemporaryNodesAreDetachedAfterTheFrameInTheirOrderBeforeTheirCallbacks) {
    gDetached.clear();
    Node a, b, c;
    Attach(a, &Record);
    Attach(b, nullptr);
    Attach(c, &Record);
    SceneGraph::AttachTemporaryNode(&a, &Record); // already attached: listed once
    SceneGraph::AttachTemporaryNode(&c, nullptr);
    EXPECT_TRUE(a.renderAttached && b.renderAttached && c.renderAttached);

    SceneGraph::RenderFrame();
    EXPECT_EQ(gDetached, (std::vector<std::pair<Node*, bool>>{{&a, false}, {&c, false}}));
    for (Node* n : {&a, &b, &c}) EXPECT_FALSE(n->attached || n->updateThread || n->renderAttached);

    SceneGraph::RenderFrame(); // the next frame has nothing of the last
    EXPECT_EQ(gDetached.size(), 2u);
    Attach(b, &Record); // a node may be attached again in a later frame
    SceneGraph::RenderFrame();
    EXPECT_EQ(gDetached.back().first, &b);
}

} // namespace
