// A test movie drawn through the software pipe and compared with its reviewed picture: a solid, a
// bitmap and a gouraud fill, a colour transform, a nested mask, a line strip and glyph quads.
#include "GoldenPicture.h"
#include "MovieRendererFixture.h"

namespace {

using Scaleform::GTextureWiiImpl;

class MovieRendererGoldenTest : public MovieRendererTest {
protected:
    /// Two triangles over a rectangle with a colour word per corner.
    void DrawGouraudRect(int x0, int y0, int x1, int y1, const uint32_t colours[4]) {
        vertices.clear();
        int corner = 0;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            PutS16(vertices, x);
            PutS16(vertices, y);
            PutU32(vertices, colours[corner++]);
        }
        indices.clear();
        for (int i : {0, 1, 2, 0, 2, 3}) PutS16(indices, i);
        renderer->SetVertexData(vertices.data(), 4, GRenderer::Vertex_XY16iC32, nullptr);
        renderer->SetIndexData(indices.data(), 6, GRenderer::Index_16, nullptr);
        renderer->DrawIndexedTriList(0, 0, 4, 0, 2);
    }
};

TEST_F(MovieRendererGoldenTest, TestMovieMatchesItsReviewedPicture) {
    // A 2×2 checker of white and black texels, and an 8×8 glyph: a square ring of alpha two texels thick.
    std::vector<uint8_t> checker(2 * 2 * 4);
    for (int i = 0; i < 4; ++i) {
        const uint8_t v = ((i % 2) + (i / 2)) % 2 ? 0 : 0xFF;
        checker[4 * i] = checker[4 * i + 1] = checker[4 * i + 2] = v;
        checker[4 * i + 3] = 0xFF;
    }
    GImageBase checkerImage;
    checkerImage.Format = GImageBase::Image_ARGB_8888;
    checkerImage.Width = checkerImage.Height = 2;
    checkerImage.Pitch = 8;
    checkerImage.pData = checker.data();
    checkerImage.DataSize = checker.size();
    std::vector<uint8_t> glyph(8 * 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) glyph[y * 8 + x] = x > 0 && x < 7 && y > 0 && y < 7 && !(x > 2 && x < 5 && y > 2 && y < 5) ? 0xFF : 0;
    GImageBase glyphImage;
    glyphImage.Format = GImageBase::Image_A_8;
    glyphImage.Width = glyphImage.Height = 8;
    glyphImage.Pitch = 8;
    glyphImage.pData = glyph.data();
    glyphImage.DataSize = glyph.size();

    auto* checkerTexture = static_cast<GTextureWiiImpl*>(renderer->CreateTexture());
    auto* glyphTexture = static_cast<GTextureWiiImpl*>(renderer->CreateTexture());
    ASSERT_TRUE(checkerTexture->InitTexture(&checkerImage, 0, 0));
    ASSERT_TRUE(glyphTexture->InitTexture(&glyphImage, 0, 0));

    renderer->BeginFrame();
    BeginDisplay(GColor(0xFF202060u));

    renderer->FillStyleColor(GColor(0xFFFF0000u));
    DrawRect(4, 4, 28, 28);

    // The checker stretched over 24 × 24 (12 pixels a texel), green halved, blue a quarter plus 64.
    GRenderer::Cxform tint;
    tint.M_[1][0] = 0.5f;
    tint.M_[2][0] = 0.25f;
    tint.M_[2][1] = 64;
    renderer->SetCxform(tint);
    GRenderer::FillTexture fill;
    fill.pTexture = checkerTexture;
    fill.TextureMatrix = GMatrix2D::Scaling(2.0f / 24, 2.0f / 24);
    fill.TextureMatrix.M_[0][2] = -36 * 2.0f / 24;
    fill.TextureMatrix.M_[1][2] = -4 * 2.0f / 24;
    fill.WrapMode = GRenderer::Wrap_Clamp;
    renderer->FillStyleBitmap(&fill);
    DrawRect(36, 4, 60, 28);
    renderer->SetCxform(GRenderer::Cxform());

    renderer->FillStyleGouraud(GRenderer::GFill_Color, nullptr, nullptr, nullptr);
    // Vertex colour words hold red in their low byte: red, green, blue and white corners.
    const uint32_t corners[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    DrawGouraudRect(68, 4, 92, 28, corners);

    // Outer mask (4, 36)–(44, 76), inner (20, 28)–(60, 60): green shows in their intersection only.
    renderer->BeginSubmitMask(GRenderer::Mask_Clear);
    DrawRect(4, 36, 44, 76);
    renderer->EndSubmitMask();
    renderer->BeginSubmitMask(GRenderer::Mask_Increment);
    DrawRect(20, 28, 60, 60);
    renderer->EndSubmitMask();
    renderer->FillStyleColor(GColor(0xFF00C000u));
    DrawRect(0, 32, 64, 80);
    // Back to the outer mask: half-transparent white over it. The decrement writes the outer level over
    // all of the inner shape, so the part of it outside the outer mask shows too.
    renderer->BeginSubmitMask(GRenderer::Mask_Decrement);
    DrawRect(20, 28, 60, 60);
    renderer->EndSubmitMask();
    renderer->FillStyleColor(GColor(0x80FFFFFFu));
    DrawRect(0, 32, 64, 80);
    renderer->DisableMask();

    renderer->LineStyleColor(GColor(0xFFFFFF00u));
    SetRect(4, 86, 44, 92);
    renderer->DrawLineStrip(0, 2);

    GRenderer::BitmapDesc quads[3] = {
        {{52, 64, 68, 80}, {0, 0, 1, 1}, GColor(0xFFFFFF00u)},
        {{72, 64, 88, 80}, {0, 0, 1, 1}, GColor(0xFF00FFFFu)},
        {{60, 80, 76, 96}, {0, 0, 1, 1}, GColor(0xC0FF00FFu)},
    };
    renderer->DrawBitmaps(quads, 3, 0, 3, glyphTexture, GMatrix2D(), nullptr);
    renderer->EndDisplay();
    renderer->EndFrame();

    // What the drawing must show whatever the reference says (filtered texels read at their centres).
    const auto near = [&](int x, int y, std::array<int, 3> expected, int tolerance) {
        const auto got = Pixel(x, y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], expected[k], tolerance) << x << "," << y << " channel " << k;
    };
    near(16, 16, {0xFF, 0, 0}, 0);
    near(69, 5, {0xF0, 0x0F, 0}, 16);      // the gouraud fill's red corner
    near(42, 10, {0xFF, 0x7F, 0x7F}, 20); // white texel: 255, 127, 63 + 64
    near(54, 10, {0, 0, 0x40}, 20);       // black texel: the offset alone
    near(2, 50, {0x20, 0x20, 0x60}, 0);  // outside both masks
    near(30, 50, {(0x00 * 0x7F + 0xFF * 0x80) / 0xFF, (0xC0 * 0x7F + 0xFF * 0x80) / 0xFF, (0x00 * 0x7F + 0xFF * 0x80) / 0xFF}, 2); // green under half white
    near(10, 70, {(0x20 * 0x7F + 0xFF * 0x80) / 0xFF, (0x20 * 0x7F + 0xFF * 0x80) / 0xFF, (0x60 * 0x7F + 0xFF * 0x80) / 0xFF}, 2); // outer mask only
    near(61, 68, {0xFF, 0xFF, 0}, 2);    // a glyph's ring
    near(60, 72, {0x20, 0x20, 0x60}, 2); // its hollow middle

    std::vector<uint8_t> picture = CopiedPicture(xfb, kSide);
    ExpectGoldenPicture(picture, kSide, "tests/Source/Engine/Scaleform/golden", "movie_renderer");
    checkerTexture->Release();
    glyphTexture->Release();
}

} // namespace
