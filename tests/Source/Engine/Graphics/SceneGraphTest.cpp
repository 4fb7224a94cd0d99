/*
 * Exercises the scene graph's fixed-size lists: temporary and tail-detach nodes, which wait for
 * the end of the render frame, and the update and render scenes. The fixture creates the lists
 * before each test and destroys them afterwards, so each test works on lists of its own.
 * RenderFrameEnd detaches a waiting node before its callback runs; Record, used as that callback,
 * stores in gDetached the node and the attachment state it finds.
 */
#include "Source/Engine/Graphics/SceneGraph.h"

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Scene.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using Graphics::Node;
using Graphics::Scene;
using Graphics::SceneGraph;

std::vector<std::pair<Node*, bool>> gDetached; // each callback's node and whether it was still attached

void Record(Node* node) { gDetached.push_back({node, node->attached || node->renderAttached}); }

class SceneGraphTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(SceneGraph::CreateLists());
        gDetached.clear();
    }
    void TearDown() override {
        SceneGraph::DestroyLists();
        EngineTest::TearDown();
    }
    // Puts a node in the state of an attached one by setting its flags by hand, then lists it for
    // detaching at the end of the frame. A null detach is allowed: the node is still detached,
    // with no callback.
    static void Attach(Node& node, void (*detach)(Node*)) {
        node.attached = node.updateThread = true;
        SceneGraph::AttachTemporaryNode(&node, detach);
        node.RenderAttach();
    }
    static std::vector<Scene*> RenderScenes() {
        std::vector<Scene*> scenes;
        for (int i = 0; i < SceneGraph::RenderSceneCount(); ++i) scenes.push_back(SceneGraph::RenderScene(i));
        return scenes;
    }
};

TEST_F(SceneGraphTest, TemporaryNodesAreDetachedOnceAfterTheFrameInTheirOrderBeforeTheirCallbacks) {
    Node a, b, c, tail;
    Attach(a, &Record);
    Attach(b, nullptr);
    Attach(c, &Record);
    SceneGraph::AttachTemporaryNode(&a, &Record); // already listed: detached once all the same
    tail.attached = tail.detachPending = true;
    tail.RenderAttach();
    SceneGraph::TailDetachNode(&tail);
    EXPECT_TRUE(a.renderAttached && b.renderAttached && c.renderAttached);

    SceneGraph::RenderFrameEnd();
    // a appears once despite being listed twice, and b is missing because it has no callback. The
    // false values show that both attachment flags were already clear when Record ran.
    EXPECT_EQ(gDetached, (std::vector<std::pair<Node*, bool>>{{&a, false}, {&c, false}}));
    for (Node* n : {&a, &b, &c, &tail}) EXPECT_FALSE(n->attached || n->detachPending || n->renderAttached);

    SceneGraph::RenderFrameEnd(); // the next frame has nothing of the last
    EXPECT_EQ(gDetached.size(), 2u);
    Attach(b, &Record); // a node may be attached again in a later frame
    SceneGraph::RenderFrameEnd();
    EXPECT_EQ(gDetached.back().first, &b);
}

TEST_F(SceneGraphTest, FullListsRefuseWithAReportAndNeverWritePastTheirEnd) {
    // One node more than the list holds, so exactly one report is expected. Being static, the 4097
    // nodes stay off the stack.
    static Node nodes[SceneGraph::kMaxTemporaryNodes + 1];
    for (Node& n : nodes) SceneGraph::AttachTemporaryNode(&n, nullptr);
    EXPECT_EQ(Captured(), "SceneGraph: the list of temporary nodes is full (4096); one more is refused\n");
    EXPECT_FALSE(nodes[SceneGraph::kMaxTemporaryNodes].temporaryListed);
    ClearCaptured();
    // The <= makes this 257 calls for 256 places; only the last is refused.
    for (int i = 0; i <= SceneGraph::kMaxTailDetachNodes; ++i) SceneGraph::TailDetachNode(&nodes[i]);
    EXPECT_EQ(Captured(), "SceneGraph: the list of tail-detach nodes is full (256); one more is refused\n");
    ClearCaptured();
    static Scene scenes[SceneGraph::kMaxScenes + 1];
    for (Scene& s : scenes) SceneGraph::AddRenderScene(&s);
    for (Scene& s : scenes) SceneGraph::AddUpdateScene(&s);
    EXPECT_EQ(Captured(), "SceneGraph: the list of render scenes is full (32); one more is refused\n"
                          "SceneGraph: the list of update scenes is full (32); one more is refused\n");
    EXPECT_EQ(SceneGraph::RenderSceneCount(), 32);
    EXPECT_EQ(SceneGraph::UpdateSceneCount(), 32);
    SceneGraph::RenderFrameEnd();
    // The end of the frame clears the listed mark, without which a node could not be told from one
    // still waiting.
    for (int i = 0; i < SceneGraph::kMaxTemporaryNodes; ++i) ASSERT_FALSE(nodes[i].temporaryListed);
}

TEST_F(SceneGraphTest, RemovingARenderSceneMovesTheLastIntoItsPlaceAndAnUnlistedOneChangesNothing) {
    Scene a, b, c, d, unlisted;
    for (Scene* s : {&a, &b, &c, &d}) SceneGraph::AddRenderScene(s);
    SceneGraph::RemoveRenderScene(&unlisted);
    EXPECT_EQ(RenderScenes(), (std::vector<Scene*>{&a, &b, &c, &d}));
    // d, the last, takes b's place, so removal does not keep the order of the scenes.
    SceneGraph::RemoveRenderScene(&b);
    EXPECT_EQ(RenderScenes(), (std::vector<Scene*>{&a, &d, &c}));
    // c is now the last itself, so the list only gets shorter.
    SceneGraph::RemoveRenderScene(&c);
    EXPECT_EQ(RenderScenes(), (std::vector<Scene*>{&a, &d}));
}

TEST_F(SceneGraphTest, AttachingAllListsTheSceneForUpdateAndRenderAndDetachingTakesItOutOfRenderOnly) {
    Scene scene;
    scene.AttachAll();
    EXPECT_TRUE(scene.attached && scene.updateThread && scene.renderAttached);
    EXPECT_EQ(RenderScenes(), std::vector<Scene*>{&scene});
    ASSERT_EQ(SceneGraph::UpdateSceneCount(), 1);
    scene.RenderDetach();
    EXPECT_EQ(SceneGraph::RenderSceneCount(), 0);
    EXPECT_EQ(SceneGraph::UpdateScene(0), &scene);
}

} // namespace
