#include "Source/Engine/Graphics/LineTransientGeometry.h"

#include "TestSupport.h"

#include <new>

namespace Graphics {
namespace {

int gLinesDestroyed = 0;

// Counts its destructions.
class CountedLines : public LineTransientGeometry {
public:
    ~CountedLines() override { ++gLinesDestroyed; }
};

TEST(LineTransientGeometryTest, AttachingInstallsItsIndexListAndDetachingFromTheUpdateThreadEndsIt) {
    unsigned char list[32] = {};
    struct Case {
        bool updateThread;
        int destroyed;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        gLinesDestroyed = 0;
        alignas(CountedLines) unsigned char mem[sizeof(CountedLines)];
        auto* g = new (mem) CountedLines;
        EXPECT_EQ(g->type, 17);
        EXPECT_FALSE(g->IsDynamic());
        g->indexBuffer.handle = {list, (32u << 12) + 4};
        g->updateThread = c.updateThread;
        g->RenderAttach();
        EXPECT_EQ(g->GetIndexBuffer(0).handle.displayList, list);
        EXPECT_EQ(g->GetIndexBuffer(0).handle.headerAndSize, (32u << 12) + 4);
        g->RenderDetach();
        EXPECT_EQ(gLinesDestroyed, c.destroyed) << c.updateThread;
        if (!c.destroyed) g->~CountedLines();
    }
}

} // namespace
} // namespace Graphics
