/*
 * Ranks items by a depth-first walk along their relations, then sorts them by the depth reached.
 * An item met again on a longer chain is walked again, which pushes it and its followers deeper.
 */
#include "Source/Engine/Util/RelativeSort.h"

#include "Source/Engine/Util/PoolArray.h"
#include "Source/Engine/Util/Sort.h"

#include <cstddef>

namespace Util {
namespace {

struct Visit {
    RelativeNode* nodes;
    const int* const* after;
    int* error;
    int e; ///< write position in `error` while a cycle is unwound

    bool Run(int k, int d) {
        if (!after[k]) {
            nodes[k].depth = d;
            return true;
        }
        // Depth 0 is marked as -2, so a node on the current path cannot be mistaken for an
        // unvisited one at -1.
        nodes[k].depth = -2 - d;
        for (const int* a = after[k]; *a != -1; ++a) {
            const int depth = nodes[*a].depth;
            if (depth >= d + 1) continue;
            if (depth <= -2) {
                if (error) {
                    // With k at depth 3 and the repeated node at depth 1, k goes to error[2] and
                    // -1 to error[3]. The callers at depths 2 and 1 then fill error[1] and
                    // error[0], and e = -1 stops the outer ones.
                    const int da = -2 - depth;
                    e = d - da;
                    error[e] = k;
                    error[e + 1] = -1;
                    --e;
                }
                return false;
            }
            if (!Run(*a, d + 1)) {
                if (error && e >= 0) error[e--] = k;
                return false;
            }
        }
        nodes[k].depth = d;
        return true;
    }
};

} // namespace

bool RelativeSort(int* out, int num, const int* const* after, int* error) {
    StackPoolArray<RelativeNode> nodes(num);
    for (int i = 0; i < num; ++i) nodes.PushBack({-1, i});
    Visit visit{nodes.pool, after, error, 0};
    for (int j = 0; j < num; ++j) {
        if (nodes[j].depth == -1 && !visit.Run(j, 0)) return false;
    }
    QuickSortInt(nodes.pool, num, sizeof(RelativeNode), offsetof(RelativeNode, depth));
    for (int i = 0; i < num; ++i) out[i] = nodes[i].index;
    return true;
}

} // namespace Util
