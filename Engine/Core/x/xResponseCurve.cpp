/*
 * Evaluates the curve by walking from the segment used last, which is cheap when x moves little
 * between calls.
 */
#include "Engine/Core/x/xResponseCurve.h"

void xResponseCurve::reset(unsigned values, float* nodes, unsigned nodeCount) {
    _values = values;
    curve = nodes;
    _nodes = nodeCount;
    // An index left from a longer curve could point past the new nodes.
    active_node = 0;
}

void xResponseCurve::eval_linear(float x, float* out) const {
    const unsigned stride = _values + 1;
    // Fewer than two nodes make no segment: a single node is a constant, none gives zeros.
    if (_nodes < 2) {
        for (unsigned i = 0; i < _values; ++i) out[i] = _nodes == 1 ? curve[1 + i] : 0.0f;
        return;
    }
    if (x < curve[active_node * stride]) {
        while (active_node > 0 && x < curve[active_node * stride]) --active_node;
    } else {
        while (active_node < _nodes - 2 && x > curve[(active_node + 1) * stride]) ++active_node;
    }
    const float* n1 = curve + active_node * stride;
    const float* n2 = n1 + stride;
    const float dt = n2[0] - n1[0];
    // Nodes at the same t form a step; the first one's values avoid dividing by 0.
    if (dt >= -1e-5f && dt <= 1e-5f) {
        for (unsigned i = 0; i < _values; ++i) out[i] = n1[1 + i];
        return;
    }
    // Nodes (0, 0) and (10, 5) at x = 12 give u = 1.2 and 6.
    const float u = (x - n1[0]) / dt;
    for (unsigned i = 0; i < _values; ++i) out[i] = n1[1 + i] + u * (n2[1 + i] - n1[1 + i]);
}
