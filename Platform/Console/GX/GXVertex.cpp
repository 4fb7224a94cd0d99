/*
 * Turns the big-endian vertex stream into clip-space vertices with lit colours and generated
 * texture coordinates. LayOutVertex resolves the vertex description once into a list of items with
 * decoders and destinations, and MakeTransformPlan does the same for the lighting; both must be
 * made again when the state they read changes. TransformVertices then takes a range of vertices,
 * and for each one ReadStreamVertex fills a StreamVertex that TransformVertex multiplies, lights
 * and writes out. Matrices, arrays and texture generators are not in the plans but read from
 * Pipe() for each vertex, so they must stay unchanged while a range is worked on.
 */
#include "Platform/Console/GX/GXVertex.h"

#include "Platform/Console/GX/GXSimd.h"

#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Source/Shared/ByteOrder.h"

#include <cmath>
#include <cstddef>

namespace GXInternal {
namespace {

constexpr uint32_t ComponentBytes(uint8_t type) {
    switch (type) {
    case GX_U8:
    case GX_S8: return 1;
    case GX_U16:
    case GX_S16: return 2;
    default: return 4;
    }
}

// GX_RGBX8 takes four bytes in the stream although ReadColor uses three of them, and GX_RGBA6
// packs its four 6-bit lanes into three.
uint32_t ColorBytes(uint8_t type) {
    switch (type) {
    case GX_RGB565:
    case GX_RGBA4: return 2;
    case GX_RGB8:
    case GX_RGBA6: return 3;
    default: return 4;
    }
}

// The count setting is ignored for normals, which have three components. What remains after
// position and normal is a texture coordinate; colours and matrix indices never get their size
// from here.
uint32_t ComponentCount(uint32_t attr, uint8_t cnt) {
    if (attr == GX_VA_POS) return cnt == GX_POS_XY ? 2 : 3;
    if (attr == GX_VA_NRM) return 3;
    return cnt == GX_TEX_S ? 1 : 2;
}

// Bytes of an attribute's value (in the stream when direct, in its array when indexed).
uint32_t ValueBytes(uint32_t attr, const VtxAttrFmt& f) {
    if (attr < GX_VA_POS) return 1;
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return ColorBytes(f.compType);
    return ComponentCount(attr, f.compCnt) * ComponentBytes(f.compType);
}

// The scale applies to the integer types only; a float is taken as it stands.
float ReadComponent(const uint8_t* p, uint8_t type, float scale) {
    switch (type) {
    case GX_U8: return static_cast<float>(p[0]) * scale;
    case GX_S8: return static_cast<float>(static_cast<int8_t>(p[0])) * scale;
    case GX_U16: return static_cast<float>(Shared::LoadBE<uint16_t>(p)) * scale;
    case GX_S16: return static_cast<float>(Shared::LoadBE<int16_t>(p)) * scale;
    default: {
        const float v = Shared::LoadBE<float>(p);
        return std::isfinite(v) ? v : 0.0f; // outside data: no NaN or infinity enters the pipe
    }
    }
}

void ReadColor(const uint8_t* p, uint8_t type, float* out) {
    // Formats without alpha leave it at 255, opaque. Lanes go out as floats from 0 to 255, the
    // range LightChannel expects of a vertex colour.
    uint32_t r = 255, g = 255, b = 255, a = 255;
    switch (type) {
    case GX_RGB565: {
        const uint32_t v = Shared::LoadBE<uint16_t>(p);
        r = GXTex::Widen5(v >> 11);
        g = GXTex::Widen6((v >> 5) & 63);
        b = GXTex::Widen5(v & 31);
        break;
    }
    case GX_RGB8:
    case GX_RGBX8:
        r = p[0];
        g = p[1];
        b = p[2];
        break;
    case GX_RGBA4: {
        const uint32_t v = Shared::LoadBE<uint16_t>(p);
        r = GXTex::Widen4((v >> 12) & 15);
        g = GXTex::Widen4((v >> 8) & 15);
        b = GXTex::Widen4((v >> 4) & 15);
        a = GXTex::Widen4(v & 15);
        break;
    }
    case GX_RGBA6: {
        // Red is in the top six bits: the bytes FC 00 3F give red 63, green 0, blue 0 and alpha 63
        // before widening.
        const uint32_t v = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        r = GXTex::Widen6((v >> 18) & 63);
        g = GXTex::Widen6((v >> 12) & 63);
        b = GXTex::Widen6((v >> 6) & 63);
        a = GXTex::Widen6(v & 63);
        break;
    }
    default:
        r = p[0];
        g = p[1];
        b = p[2];
        a = p[3];
        break;
    }
    out[0] = static_cast<float>(r);
    out[1] = static_cast<float>(g);
    out[2] = static_cast<float>(b);
    out[3] = static_cast<float>(a);
}

// With the type and count as template arguments, the switch in ReadComponent can be settled at
// compile time instead of for every component.
template <uint8_t Type, int Count>
void DecodeComponents(const uint8_t* value, float scale, float* dst) {
    constexpr uint32_t step = ComponentBytes(Type);
    for (int c = 0; c < Count; ++c) dst[c] = ReadComponent(value + c * step, Type, scale);
}

// The unnamed float is the scale, which colours have no use for; it is there so that both kinds of
// decoder fit the one pointer type in VertexLayout::Item.
template <uint8_t Type>
void DecodeColor(const uint8_t* value, float, float* dst) {
    ReadColor(value, Type, dst);
}

template <int Count>
auto ComponentDecoder(uint8_t type) -> void (*)(const uint8_t*, float, float*) {
    switch (type) {
    case GX_U8: return DecodeComponents<GX_U8, Count>;
    case GX_S8: return DecodeComponents<GX_S8, Count>;
    case GX_U16: return DecodeComponents<GX_U16, Count>;
    case GX_S16: return DecodeComponents<GX_S16, Count>;
    default: return DecodeComponents<GX_F32, Count>;
    }
}

auto ColorDecoder(uint8_t type) -> void (*)(const uint8_t*, float, float*) {
    switch (type) {
    case GX_RGB565: return DecodeColor<GX_RGB565>;
    case GX_RGB8: return DecodeColor<GX_RGB8>;
    case GX_RGBX8: return DecodeColor<GX_RGBX8>;
    case GX_RGBA4: return DecodeColor<GX_RGBA4>;
    case GX_RGBA6: return DecodeColor<GX_RGBA6>;
    default: return DecodeColor<GX_RGBA8>;
    }
}

auto DecoderOf(uint32_t attr, uint8_t type, uint32_t components) -> void (*)(const uint8_t*, float, float*) {
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return ColorDecoder(type);
    if (components == 1) return ComponentDecoder<1>(type);
    return components == 2 ? ComponentDecoder<2>(type) : ComponentDecoder<3>(type);
}

// Byte offset of the attribute's floats in StreamVertex, added to the vertex's address by
// ReadStreamVertex. GX_VA_TEX2, for example, lies 2 * 8 = 16 bytes past the start of tex. Matrix
// indices must not be passed: they would fall through to the texture case.
uint16_t DestinationOf(uint32_t attr) {
    if (attr == GX_VA_POS) return offsetof(StreamVertex, pos);
    if (attr == GX_VA_NRM) return offsetof(StreamVertex, nrm);
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return static_cast<uint16_t>(offsetof(StreamVertex, clr) + sizeof(float[4]) * (attr - GX_VA_CLR0));
    return static_cast<uint16_t>(offsetof(StreamVertex, tex) + sizeof(float[2]) * (attr - GX_VA_TEX0));
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The material and ambient registers need no comparing, since MakeTransformPlan gives both halves
// of a channel the same register index.
bool SameLighting(const Channel& a, const Channel& b) {
    return a.enable == b.enable && a.ambSrc == b.ambSrc && a.matSrc == b.matSrc && a.lightMask == b.lightMask && a.diffFn == b.diffFn &&
           a.attnFn == b.attnFn;
}

void PlanChannel(const Channel& ch, int index, ChannelLighting& out) {
    const State& s = Pipe();
    out.enable = ch.enable;
    out.matFromVertex = ch.matSrc == GX_SRC_VTX;
    out.ambFromVertex = ch.ambSrc == GX_SRC_VTX;
    out.diffFn = ch.diffFn;
    out.attnFn = ch.attnFn;
    const GXColor& mat = s.matColor[index];
    const GXColor& amb = s.ambColor[index];
    const float matF[4] = {static_cast<float>(mat.r), static_cast<float>(mat.g), static_cast<float>(mat.b), static_cast<float>(mat.a)};
    const float ambF[4] = {static_cast<float>(amb.r), static_cast<float>(amb.g), static_cast<float>(amb.b), static_cast<float>(amb.a)};
    for (int k = 0; k < 4; ++k) {
        out.matReg[k] = matF[k];
        out.ambReg[k] = ambF[k] / 255.0f;
    }
    out.lightCount = 0;
    for (int l = 0; l < GX_MAX_LIGHT; ++l) {
        if (!(ch.lightMask & (1u << l))) continue;
        const GXLightObj& light = s.lights[l];
        const float c[4] = {static_cast<float>(light.color.r), static_cast<float>(light.color.g), static_cast<float>(light.color.b), static_cast<float>(light.color.a)};
        // Lights in the mask are packed together in index order: a mask of 5 puts lights 0 and 2
        // in slots 0 and 1. lightColor uses the same slots.
        out.lights[out.lightCount] = &light;
        for (int k = 0; k < 4; ++k) out.lightColor[out.lightCount][k] = c[k] / 255.0f;
        ++out.lightCount;
    }
}

// The lit colour of one channel half: lanes [first, first + count) of out.
void LightChannel(const ChannelLighting& ch, const float* vtxColor, bool hasVtxColor, const float* viewPos, const float* normal, int first, int count,
                  float* out) {
    static const float kWhite[4] = {255, 255, 255, 255};
    // A channel that asks for the vertex colour when the vertex has none gets white.
    const float* vtx = hasVtxColor ? vtxColor : kWhite;
    const float* mat = ch.matFromVertex ? vtx : ch.matReg;
    if (!ch.enable) {
        for (int k = first; k < first + count; ++k) out[k] = mat[k];
        return;
    }
    float sum[4];
    for (int k = 0; k < 4; ++k) sum[k] = ch.ambFromVertex ? vtx[k] / 255.0f : ch.ambReg[k];
    for (int i = 0; i < ch.lightCount; ++i) {
        const GXLightObj& light = *ch.lights[i];
        float dir[3] = {light.pos[0] - viewPos[0], light.pos[1] - viewPos[1], light.pos[2] - viewPos[2]};
        const float dist = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // A vertex exactly at the light keeps a zero direction instead of dividing by zero, which
        // makes ndotl 0.
        if (dist > 0.0f)
            for (float& d : dir) d /= dist;
        const float ndotl = normal[0] * dir[0] + normal[1] * dir[1] + normal[2] * dir[2];
        float diffuse = 1.0f;
        // GX_DF_SIGN lets a light behind the surface subtract from the sum; only the total is
        // clamped, after the last light.
        if (ch.diffFn == GX_DF_SIGN) diffuse = ndotl;
        else if (ch.diffFn == GX_DF_CLAMP) diffuse = ndotl > 0.0f ? ndotl : 0.0f;
        float atten = 1.0f;
        if (ch.attnFn == GX_AF_SPOT) {
            // The angle between the light's direction and the light-to-vertex ray.
            const float cosAngle = -(dir[0] * light.dir[0] + dir[1] * light.dir[1] + dir[2] * light.dir[2]);
            float angular = light.a[0] + light.a[1] * cosAngle + light.a[2] * cosAngle * cosAngle;
            if (light.angleStep) angular = angular >= 0.0f ? 1.0f : 0.0f;
            else if (angular < 0.0f) angular = 0.0f;
            const float distance = light.k[0] + light.k[1] * dist + light.k[2] * dist * dist;
            // A distance term of zero, nearly zero or below switches the light off for this vertex
            // rather than giving a huge or negative factor.
            atten = distance > 1e-6f ? angular / distance : 0.0f;
        } else if (ch.attnFn == GX_AF_SPEC) {
            // Specular: the light's direction is the half-angle vector, and the normal's cosine to it
            // (at least 0) takes the place of both the angle and the distance; a light behind the
            // surface gives no highlight.
            const float ndoth = normal[0] * light.dir[0] + normal[1] * light.dir[1] + normal[2] * light.dir[2];
            const float c = ndoth > 0.0f ? ndoth : 0.0f;
            float angular = light.a[0] + light.a[1] * c + light.a[2] * c * c;
            if (angular < 0.0f) angular = 0.0f;
            const float distance = light.k[0] + light.k[1] * c + light.k[2] * c * c;
            atten = ndotl > 0.0f && distance > 1e-6f ? angular / distance : 0.0f;
        }
        const float* c = ch.lightColor[i];
        for (int k = 0; k < 4; ++k) sum[k] += c[k] * diffuse * atten;
    }
    // With a material of 200, an ambient of 0.2 and one white light at ndotl 0.5 and attenuation
    // 1, the sum is 0.7 and the lane comes out as 140. Sums above 1 give the plain material
    // colour.
    for (int k = first; k < first + count; ++k) out[k] = mat[k] * Clamp01(sum[k]);
}

} // namespace

// Adds up the bytes one vertex takes in the stream, an indexed attribute counting only its index.
// A direct XYZ float position (12), a direct RGBA8 colour (4) and a 16-bit texture index (2) make
// 18.
uint32_t StreamVertexSize(uint32_t fmt) {
    const State& s = Pipe();
    uint32_t size = 0;
    for (uint32_t a = 0; a < GX_VA_MAX_ATTR; ++a) {
        switch (s.vtxDesc[a]) {
        case GX_NONE: break;
        case GX_DIRECT: size += ValueBytes(a, s.vtxFmt[fmt][a]); break;
        case GX_INDEX8: size += 1; break;
        case GX_INDEX16: size += a < GX_VA_POS ? 1 : 2; break; // matrix indices are always one byte
        }
    }
    return size;
}

// Items are listed in attribute order, which is the order of the data in the stream;
// ReadStreamVertex relies on it to step through the bytes.
void LayOutVertex(uint32_t fmt, VertexLayout& layout) {
    const State& s = Pipe();
    layout.count = 0;
    for (uint32_t a = 0; a < GX_VA_MAX_ATTR; ++a) {
        const GXAttrType type = s.vtxDesc[a];
        if (type == GX_NONE) continue;
        const VtxAttrFmt& f = s.vtxFmt[fmt][a];
        VertexLayout::Item& item = layout.items[layout.count++];
        item.attr = static_cast<uint8_t>(a);
        item.type = type;
        item.bytes = static_cast<uint8_t>(ValueBytes(a, f));
        // frac is the number of fraction bits: with 8 the scale is 1/256, so a stored 384 reads as
        // 1.5. The mask keeps the shift below the width of the integer.
        item.scale = 1.0f / static_cast<float>(1u << (f.frac & 31));
        // Matrix indices have no decoder; ReadStreamVertex copies their byte itself and never
        // calls through this pointer.
        item.decode = a < GX_VA_POS ? nullptr : DecoderOf(a, f.compType, ComponentCount(a, f.compCnt));
        item.dst = a < GX_VA_POS ? 0 : DestinationOf(a);
    }
}

// Must run before the first ReadStreamVertex of a layout, which sets neither the has flags nor the
// attributes the layout lacks. The defaults given here, such as the normal (0, 0, 1), therefore
// hold for every vertex read into the same StreamVertex.
void PrepareStreamVertex(const VertexLayout& layout, StreamVertex& out) {
    out = StreamVertex{};
    out.nrm[2] = 1.0f;
    for (int i = 0; i < layout.count; ++i) {
        const uint32_t a = layout.items[i].attr;
        if (a == GX_VA_PNMTXIDX) out.hasPosMtx = true;
        else if (a < GX_VA_POS) out.hasTexMtx[a - GX_VA_TEX0MTXIDX] = true;
        else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) out.hasClr[a - GX_VA_CLR0] = true;
    }
}

// Fails only when an indexed attribute has no array; why then holds the reason and out may be
// partly filled. On success why is left alone.
bool ReadStreamVertex(const uint8_t* p, const VertexLayout& layout, StreamVertex& out, const char*& why) {
    const State& s = Pipe();
    auto* const base = reinterpret_cast<uint8_t*>(&out);
    for (int i = 0; i < layout.count; ++i) {
        const VertexLayout::Item& item = layout.items[i];
        const uint32_t a = item.attr;
        if (a < GX_VA_POS) {
            // Matrix indices are always given in the stream.
            (a == GX_VA_PNMTXIDX ? out.posMtx : out.texMtx[a - GX_VA_TEX0MTXIDX]) = *p++;
            continue;
        }
        const uint8_t* value = p;
        if (item.type == GX_DIRECT) {
            p += item.bytes;
        } else {
            // The index is read before p moves past it, and value then points into the array while
            // p stays in the stream for the next attribute.
            const uint32_t index = item.type == GX_INDEX8 ? *p : Shared::LoadBE<uint16_t>(p);
            p += item.type == GX_INDEX8 ? 1 : 2;
            const ArrayDesc& array = s.arrays[a];
            if (!array.base) {
                why = "an indexed attribute has no array";
                return false;
            }
            value = array.base + static_cast<size_t>(index) * array.stride;
        }
        item.decode(value, item.scale, reinterpret_cast<float*>(base + item.dst));
    }
    return true;
}

// Number of floats of ClipVertex::attr that TransformVertex fills: the colours, then three for
// each texture generator.
int AttrsInUse() { return kColorAttrs + 3 * Pipe().numTexGens; }

// Both channels are planned whatever numChans says; TransformVertex skips those beyond it.
void MakeTransformPlan(TransformPlan& plan) {
    const State& s = Pipe();
    plan.numChans = s.numChans;
    for (int c = 0; c < 2; ++c) {
        const Channel& color = s.channels[GX_COLOR0 + c];
        const Channel& alpha = s.channels[GX_ALPHA0 + c];
        plan.halvesAlike[c] = SameLighting(color, alpha);
        PlanChannel(color, c, plan.color[c]);
        PlanChannel(alpha, c, plan.alpha[c]);
    }
}

void TransformVertex(const TransformPlan& plan, const StreamVertex& in, ClipVertex& out) {
    const State& s = Pipe();
    // A matrix index from the stream is outside data, so one whose three rows would pass the end
    // of matrix memory gives way to the current matrix: 61 is the last accepted, as 61 + 3 = 64.
    const uint32_t mtx = in.hasPosMtx && in.posMtx + 3u <= GX_MTX_MEM_ROWS ? in.posMtx : s.currentPosMtx;
    const float(*m)[4] = &s.mtxMem[mtx];
    float view[3];
    for (int r = 0; r < 3; ++r) view[r] = m[r][0] * in.pos[0] + m[r][1] * in.pos[1] + m[r][2] * in.pos[2] + m[r][3];
    const float(*n)[3] = &s.nrmMem[mtx];
    float normal[3];
    // The result is not brought back to unit length, so any scale in the normal matrix carries
    // over into the lighting.
    for (int r = 0; r < 3; ++r) normal[r] = n[r][0] * in.nrm[0] + n[r][1] * in.nrm[1] + n[r][2] * in.nrm[2];
    for (int r = 0; r < 4; ++r)
        out.clip[r] = s.projection[r][0] * view[0] + s.projection[r][1] * view[1] + s.projection[r][2] * view[2] + s.projection[r][3];

    float* colors = out.attr;
    for (int c = 0; c < 2; ++c) {
        float* dst = colors + 4 * c;
        // Channels not in use are written as zero, so that the colour floats hold defined values
        // in every vertex.
        if (c >= plan.numChans) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0.0f;
            continue;
        }
        // Colour and alpha lit alike take one pass over all four lanes; otherwise lanes 0 to 2
        // follow the colour half and lane 3 the alpha half.
        if (plan.halvesAlike[c]) {
            LightChannel(plan.color[c], in.clr[c], in.hasClr[c], view, normal, 0, 4, dst);
            continue;
        }
        LightChannel(plan.color[c], in.clr[c], in.hasClr[c], view, normal, 0, 3, dst);
        LightChannel(plan.alpha[c], in.clr[c], in.hasClr[c], view, normal, 3, 1, dst);
    }

    for (int t = 0; t < s.numTexGens; ++t) {
        const TexGen& g = s.texGens[t];
        // A texture coordinate source fills only s and t, so it enters the matrix as (s, t, 1, 1);
        // positions and normals replace the third value too.
        float src[4] = {0, 0, 1, 1};
        if (g.src == GX_TG_POS) {
            src[0] = in.pos[0];
            src[1] = in.pos[1];
            src[2] = in.pos[2];
        } else if (g.src == GX_TG_NRM) {
            src[0] = in.nrm[0];
            src[1] = in.nrm[1];
            src[2] = in.nrm[2];
        } else {
            src[0] = in.tex[g.src - GX_TG_TEX0][0];
            src[1] = in.tex[g.src - GX_TG_TEX0][1];
        }
        const uint32_t tm = in.hasTexMtx[t] && in.texMtx[t] + 3u <= GX_MTX_MEM_ROWS ? in.texMtx[t] : g.mtx;
        const float(*tmx)[4] = &s.mtxMem[tm];
        float stq[3];
        for (int r = 0; r < 2; ++r) stq[r] = tmx[r][0] * src[0] + tmx[r][1] * src[1] + tmx[r][2] * src[2] + tmx[r][3] * src[3];
        stq[2] = g.type == GX_TG_MTX3x4 ? tmx[2][0] * src[0] + tmx[2][1] * src[1] + tmx[2][2] * src[2] + tmx[2][3] * src[3] : 1.0f;
        // Normalizing comes after the first matrix and before the post-transform one, so the
        // latter can still scale and shift the unit vector. A zero vector is left as it is.
        if (g.normalize) {
            const float len = std::sqrt(stq[0] * stq[0] + stq[1] * stq[1] + stq[2] * stq[2]);
            if (len > 0.0f)
                for (float& v : stq) v /= len;
        }
        // The post-transform matrix is applied to every generator, so postMtx must be a valid id,
        // from 64 to 125, even where no further change is wanted.
        const float(*pm)[4] = &s.postMem[g.postMtx - GX_PTTEXMTX0];
        float* dst = out.attr + kColorAttrs + 3 * t;
        for (int r = 0; r < 3; ++r) dst[r] = pm[r][0] * stq[0] + pm[r][1] * stq[1] + pm[r][2] * stq[2] + pm[r][3];
    }
}

namespace {

void TransformVerticesOnAnyHost(const TransformPlan& plan, const uint8_t* data, uint32_t vertexSize, const VertexLayout& layout, uint32_t first,
                                uint32_t end, ClipVertex* out) {
    StreamVertex raw;
    PrepareStreamVertex(layout, raw);
    const char* why = "";
    // Both data and out are indexed by k from the start of the primitive, so calls for separate
    // ranges write separate vertices. An empty range does nothing.
    for (uint32_t k = first; k < end; ++k) {
        // Whether a vertex can be read depends on the layout only, and the first one was.
        ReadStreamVertex(data + static_cast<size_t>(k) * vertexSize, layout, raw, why);
        TransformVertex(plan, raw, out[k]);
    }
}

// The flatten attribute inlines the calls made below here where possible, so that the same source
// is compiled with AVX2 instructions. It may run only on a processor that has them, which
// TransformVertices checks first.
__attribute__((target("avx2"), flatten)) void TransformVerticesOnAvx2(const TransformPlan& plan, const uint8_t* data, uint32_t vertexSize,
                                                                      const VertexLayout& layout, uint32_t first, uint32_t end, ClipVertex* out) {
    TransformVerticesOnAnyHost(plan, data, vertexSize, layout, first, end, out);
}

} // namespace

void TransformVertices(const TransformPlan& plan, const uint8_t* data, uint32_t vertexSize, const VertexLayout& layout, uint32_t first, uint32_t end,
                       ClipVertex* out) {
    if (HostRunsAvx2()) TransformVerticesOnAvx2(plan, data, vertexSize, layout, first, end, out);
    else TransformVerticesOnAnyHost(plan, data, vertexSize, layout, first, end, out);
}

} // namespace GXInternal
