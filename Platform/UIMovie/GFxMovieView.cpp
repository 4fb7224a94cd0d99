/*
 * Plays one instance of a loaded movie: it keeps the current frame, the play state, the text
 * variables and the handlers, while the movie data stays in the definition it holds a reference
 * to. Advance, GotoFrame, Invoke and HandleKeyEvent run the movie's actions, which may set
 * variables, call the host's handlers or ask for another frame. A frame request is only noted
 * while actions run and is carried out by EnterFrames or RunFunction once the list has finished.
 * Display leaves the playback state alone and draws the current frame's items in order through the
 * configured renderer.
 */
#include "Platform/UIMovie/GFxMovieView.h"

#include "Platform/UIMovie/GFxFontCacheManager.h"
#include "Platform/UIMovie/GFxFontLib.h"
#include "Platform/UIMovie/GFxFontMap.h"
#include "Platform/UIMovie/GFxMovieDef.h"
#include "Platform/UIMovie/GFxRenderConfig.h"
#include "Platform/UIMovie/GFxTextLayout.h"
#include "Platform/UIMovie/GFxTranslator.h"

#include <cstring>

namespace {

// The six values fill two rows of three: values[2] lands in M_[0][2] and values[3] in M_[1][0].
GMatrix2D MovieItemMatrix(const BE<float>* values)
{
    GMatrix2D matrix;
    for (int i = 0; i < 6; ++i)
        matrix.M_[i / 3][i % 3] = values[i];
    return matrix;
}

GRenderer::Cxform MovieItemCxform(const UIMovie::MovieItem& item)
{
    GRenderer::Cxform cxform;
    for (int i = 0; i < 8; ++i)
        cxform.M_[i / 2][i % 2] = item.cxform[i];
    return cxform;
}

template <typename Handler>
void ReplaceViewHandler(Handler*& slot, Handler* handler)
{
    if (handler != nullptr)
        handler->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = handler;
}

} // namespace

using UIMovie::MovieAction;
using UIMovie::MovieItem;

GFxMovieView* GFxMovieView::Create(GFxMovieDef* movie)
{
    if (movie == nullptr)
        return nullptr;
    return new GFxMovieView(movie);
}

GFxMovieView::GFxMovieView(GFxMovieDef* movie) : movie_(movie)
{
    movie_->AddRef();
    viewport_.BufferWidth = viewport_.Width = int(movie_->GetWidth());
    viewport_.BufferHeight = viewport_.Height = int(movie_->GetHeight());
}

GFxMovieView::~GFxMovieView()
{
    ReplaceViewHandler(commandHandler_, static_cast<GFxFSCommandHandler*>(nullptr));
    ReplaceViewHandler(externalInterface_, static_cast<GFxExternalInterface*>(nullptr));
    movie_->Release();
}

void GFxMovieView::SetFSCommandHandler(GFxFSCommandHandler* handler)
{
    ReplaceViewHandler(commandHandler_, handler);
}

void GFxMovieView::SetExternalInterface(GFxExternalInterface* handler)
{
    ReplaceViewHandler(externalInterface_, handler);
}

// The first call enters frame 0 whatever the time step is; time is counted only from the second
// call on.
void GFxMovieView::Advance(float deltaSeconds)
{
    if (!started_) {
        started_ = true;
        // A handler called by the actions may drop the last outside reference; this extra one
        // keeps the view alive until EnterFrames returns.
        AddRef();
        EnterFrames(0);
        Release();
        return;
    }
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // steps.
    if (!playing_ || !(deltaSeconds > 0.0f))
        return;
    const float interval = 1.0f / movie_->GetFrameRate();
    elapsed_ += deltaSeconds;
    if (elapsed_ < interval)
        return;
    // At 25 frames a second the interval is 0.04 s: 0.05 s elapsed enters one frame and keeps 0.01
    // s, while 0.5 s would leave 0.46 s and is cut to zero.
    elapsed_ -= interval;
    if (elapsed_ >= interval)
        elapsed_ = 0.0f;  // a long pause moves one frame on, not many
    AddRef();
    EnterFrames(frame_ + 1 < movie_->GetFrameCount() ? frame_ + 1 : 0);
    Release();
}

bool GFxMovieView::GotoFrame(uint32_t frame)
{
    if (frame >= movie_->GetFrameCount())
        return false;
    // Marks the view as started, so that the next Advance does not jump back to frame 0.
    started_ = true;
    AddRef();
    EnterFrames(frame);
    Release();
    return true;
}

void GFxMovieView::EnterFrames(uint32_t frame)
{
    pendingGoto_ = false;
    // Each pass enters one frame and runs its actions; a goto among them leads to another pass.
    // The bound stops frames that send each other round in a circle: the last request is then
    // dropped and frame_ stays at the last frame entered.
    for (int entries = 0; entries < kMaxFrameEntries; ++entries) {
        frame_ = frame;
        const UIMovie::MovieFrame& record = movie_->GetData().frames[frame];
        RunActions(record.firstAction, record.actionCount, 0);
        if (!pendingGoto_)
            return;
        pendingGoto_ = false;
        frame = pendingFrame_;
    }
}

void GFxMovieView::RunActions(uint32_t first, uint32_t count, int depth)
{
    const UIMovie::MovieView& data = movie_->GetData();
    for (uint32_t i = 0; i < count; ++i)
        RunAction(data.actions[first + i], depth);
}

void GFxMovieView::RunAction(const MovieAction& action, int depth)
{
    const UIMovie::MovieView& data = movie_->GetData();
    switch (action.op) {
    case UIMovie::kActionFsCommand:
        if (commandHandler_ != nullptr)
            commandHandler_->Callback(this, data.String(action.a), data.String(action.b));
        break;
    case UIMovie::kActionExternalCall:
        if (externalInterface_ != nullptr) {
            const GFxValue argument(data.String(action.b));
            // Clears whatever an earlier call left, so an old result cannot pass for this call's.
            externalResult_.SetUndefined();
            externalInterface_->Callback(this, data.String(action.a), &argument, action.b != 0 ? 1u : 0u);
        }
        break;
    case UIMovie::kActionSetVariable: SetVariableFromAction(data.String(action.a), data.String(action.b)); break;
    case UIMovie::kActionCall:
        // At the depth limit the call is skipped without an error, which ends functions that call
        // themselves; the caller's remaining actions still run.
        if (depth < kMaxCallDepth) {
            const UIMovie::MovieFunction& function = data.functions[action.a];
            RunActions(function.firstAction, function.actionCount, depth + 1);
        }
        break;
    case UIMovie::kActionGotoFrame:
        // Only the request is recorded, so the remaining actions of this list still run, and a
        // later goto overwrites an earlier one.
        pendingGoto_ = true;
        pendingFrame_ = action.a;
        break;
    case UIMovie::kActionStop: playing_ = false; break;
    case UIMovie::kActionPlay: playing_ = true; break;
    default: break;
    }
}

bool GFxMovieView::Invoke(const char* functionName)
{
    return functionName != nullptr && RunFunction(0, functionName);
}

bool GFxMovieView::HandleKeyEvent(uint32_t keyCode)
{
    // Key code 0 marks functions called by name, so it must not reach the search as a key.
    return keyCode != 0 && RunFunction(keyCode, nullptr);
}

// Serves both kinds of lookup: a non-null name matches only functions whose keyCode is 0,
// otherwise the key code decides. The first match runs and ends the search, so a second function
// with the same name or key is not reached.
bool GFxMovieView::RunFunction(uint32_t keyCode, const char* functionName)
{
    const UIMovie::MovieView& data = movie_->GetData();
    for (uint32_t i = 0; i < data.header->functionCount; ++i) {
        const UIMovie::MovieFunction& function = data.functions[i];
        const bool match = functionName != nullptr
            ? function.keyCode == 0 && std::strcmp(data.String(function.name), functionName) == 0
            : function.keyCode == keyCode;
        if (match) {
            // Handlers may call back into the view (bounded) or let it go while it runs.
            if (reentry_ >= kMaxCallDepth)
                return false;
            AddRef();
            ++reentry_;
            pendingGoto_ = false;
            RunActions(function.firstAction, function.actionCount, 1);
            if (pendingGoto_)
                EnterFrames(pendingFrame_);
            --reentry_;
            Release();
            return true;
        }
    }
    return false;
}

bool GFxMovieView::SetVariable(const char* name, const char* value)
{
    if (name == nullptr || value == nullptr || name[0] == '\0' || std::strlen(name) > kMaxVariableName
        || std::strlen(value) > kMaxVariableText)
        return false;
    // A known name reuses its slot; only a new one needs room, so a full table still accepts
    // changes to existing variables.
    Variable* slot = nullptr;
    for (int i = 0; i < variableCount_ && slot == nullptr; ++i)
        if (std::strcmp(variables_[i].name, name) == 0)
            slot = &variables_[i];
    if (slot == nullptr) {
        if (variableCount_ == kMaxVariables)
            return false;
        slot = &variables_[variableCount_++];
        std::strcpy(slot->name, name);
    }
    std::strcpy(slot->text, value);
    return true;
}

const char* GFxMovieView::GetVariable(const char* name) const
{
    for (int i = 0; name != nullptr && i < variableCount_; ++i)
        if (std::strcmp(variables_[i].name, name) == 0)
            return variables_[i].text;
    return nullptr;
}

void GFxMovieView::Display()
{
    const GFxRenderConfig* config = movie_->GetStates().renderConfig;
    GRenderer* renderer = config != nullptr ? config->GetRenderer() : nullptr;
    if (renderer == nullptr || !visible_)
        return;
    const UIMovie::MovieView& data = movie_->GetData();
    GColor background(data.header->background);
    // The header's alpha is scaled by the view's own, which is clamped to 0..1: 200 with 0.5 gives
    // 100.
    const float alpha = float(background.GetAlpha()) * (backgroundAlpha_ < 0.0f ? 0.0f : backgroundAlpha_ > 1.0f ? 1.0f : backgroundAlpha_);
    background = GColor(background.GetRed(), background.GetGreen(), background.GetBlue(), uint8_t(alpha));
    renderer->BeginDisplay(background, viewport_, 0.0f, float(movie_->GetWidth()), 0.0f, float(movie_->GetHeight()));
    const UIMovie::MovieFrame& frame = data.frames[frame_];
    const MovieItem* items = data.Items(frame);
    int maskLevel = 0;
    for (uint32_t i = 0; i < frame.itemCount; ++i) {
        const MovieItem& item = items[i];
        if (item.kind == UIMovie::kItemMaskBegin) {
            // The item is remembered because closing a nested mask needs its shape again. The
            // outermost mask starts from a cleared one and each inner mask increments it, so two
            // nested masks submit Clear, then Increment.
            maskStack_[maskLevel++] = &item;
            renderer->BeginSubmitMask(maskLevel == 1 ? GRenderer::Mask_Clear : GRenderer::Mask_Increment);
            DrawGeometry(*renderer, item);
            renderer->EndSubmitMask();
        } else if (item.kind == UIMovie::kItemMaskEnd) {
            // Closing the outermost mask turns masking off. Closing an inner one redraws the shape
            // that opened it in decrement mode, undoing its increment: with two open, maskLevel
            // falls to 1 and maskStack_[1] is the inner shape.
            if (--maskLevel == 0) {
                renderer->DisableMask();
            } else {
                renderer->BeginSubmitMask(GRenderer::Mask_Decrement);
                DrawGeometry(*renderer, *maskStack_[maskLevel]);
                renderer->EndSubmitMask();
            }
        } else {
            DrawItem(*renderer, item);
        }
    }
    renderer->EndDisplay();
}

void GFxMovieView::DrawItem(GRenderer& renderer, const MovieItem& item)
{
    const bool blended = item.blend != GRenderer::Blend_None;
    if (blended)
        renderer.PushBlendMode(GRenderer::BlendType(item.blend));
    renderer.SetCxform(MovieItemCxform(item));
    if (item.kind == UIMovie::kItemText) {
        DrawText(renderer, item);
    } else if (item.primitive == UIMovie::kPrimitiveLineStrip) {
        renderer.LineStyleColor(GColor(item.color));
        DrawGeometry(renderer, item);
    } else {
        GRenderer::FillTexture fill;
        if (item.fill == UIMovie::kFillBitmap) {
            GImageInfoBase* image = movie_->GetImage(item.resource);
            fill.pTexture = image != nullptr ? image->GetTexture(&renderer) : nullptr;
            fill.TextureMatrix = MovieItemMatrix(item.fillMatrix);
            fill.WrapMode = item.wrap == 1 ? GRenderer::Wrap_Clamp : GRenderer::Wrap_Repeat;
            fill.SampleMode = GRenderer::Sample_Linear;
        }
        // Gradients take their colours from the vertices. A bitmap fill without a texture disables
        // the fill, and the test below then skips the geometry, so a missing picture draws
        // nothing.
        if (item.fill == UIMovie::kFillSolid)
            renderer.FillStyleColor(GColor(item.color));
        else if (item.fill == UIMovie::kFillGradient)
            renderer.FillStyleGouraud(GRenderer::GFill_Color, nullptr, nullptr, nullptr);
        else if (fill.pTexture != nullptr)
            renderer.FillStyleBitmap(&fill);
        else
            renderer.FillStyleDisable();
        if (item.fill != UIMovie::kFillBitmap || fill.pTexture != nullptr)
            DrawGeometry(renderer, item);
    }
    if (blended)
        renderer.PopBlendMode();
}

void GFxMovieView::DrawGeometry(GRenderer& renderer, const MovieItem& item)
{
    const UIMovie::MovieView& data = movie_->GetData();
    renderer.SetMatrix(MovieItemMatrix(item.matrix));
    const int vertexCount = int(item.vertexCount);
    if (item.primitive == UIMovie::kPrimitiveLineStrip) {
        renderer.SetVertexData(data.At(item.vertexOffset), vertexCount, GRenderer::Vertex_XY16i, nullptr);
        // A strip of n points has n − 1 lines: 5 points draw 4.
        renderer.DrawLineStrip(0, vertexCount - 1);
        return;
    }
    renderer.SetVertexData(data.At(item.vertexOffset), vertexCount, GRenderer::Vertex_XY16iC32, nullptr);
    renderer.SetIndexData(data.At(item.indexOffset), int(item.indexCount), GRenderer::Index_16, nullptr);
    renderer.DrawIndexedTriList(0, 0, vertexCount, 0, int(item.indexCount / 3));
}

const char* GFxMovieView::TextOf(const MovieItem& item)
{
    const UIMovie::MovieView& data = movie_->GetData();
    // A variable with the field's name wins over the text stored in the movie, even when its value
    // is empty.
    const char* variable = GetVariable(data.String(item.name));
    return variable != nullptr ? variable : data.String(item.text);
}

void GFxMovieView::DrawText(GRenderer& renderer, const MovieItem& item)
{
    const UIMovie::MovieView& data = movie_->GetData();
    const GFxMovieDef::LoadStates& states = movie_->GetStates();
    // The font the field names, or the font library's font it is mapped to.
    const GFxMovieDef* fontMovie = movie_;
    int font = int(item.resource);
    float scale = 1.0f;
    const char* fontName = data.String(data.fonts[item.resource].name);
    // The font is replaced only when the map has an entry and the library finds the new name;
    // otherwise the movie's own font stays at scale 1. fontMovie and font change together, since
    // the index is valid only in that movie.
    if (states.fontMap != nullptr && states.fontLib != nullptr) {
        if (const GFxFontMap::MapEntry* mapping = states.fontMap->GetFontMapping(fontName)) {
            GFxMovieDef* libraryMovie = nullptr;
            int libraryFont = -1;
            if (states.fontLib->FindFont(mapping->NewName, &libraryMovie, &libraryFont)) {
                fontMovie = libraryMovie;
                font = libraryFont;
                scale = mapping->ScaleFactor;
            }
        }
    }
    const char* text = TextOf(item);
    int count = 0;
    // A leading '=' marks a key for the translator, which receives the whole text with the '='
    // included. If it gives no translation, codes_ and count still hold the decoded key, and that
    // is what gets drawn.
    if (text[0] == '=' && states.translator != nullptr) {
        count = GFxDecodeUtf8(text, codes_, kMaxVariableText);
        wchar_t key[kMaxVariableText + 1];
        for (int i = 0; i < count; ++i)
            key[i] = wchar_t(codes_[i]);
        key[count] = 0;
        if (states.translator->Translate(&translation_, key) && translation_.GetBuffer() != nullptr) {
            count = 0;
            for (const wchar_t* c = translation_.GetBuffer(); *c != 0 && count < kMaxVariableText; ++c)
                codes_[count++] = uint32_t(*c);
        }
    } else {
        count = GFxDecodeUtf8(text, codes_, kMaxVariableText);
    }
    GFxTextStyle style;
    style.fontSize = item.fontSize * scale;
    style.boxWidth = item.textWidth;
    style.align = item.align & UIMovie::kTextAlignMask;
    style.color = GColor(item.color);
    const UIMovie::MovieView& fontData = fontMovie->GetData();
    // A multi-line field wraps to its box and keeps the lines its height holds (the first at least);
    // any other field is one line.
    int lineCount = 1;
    lines_[0] = {0, count};
    if ((item.align & UIMovie::kTextMultiline) != 0) {
        lineCount = GFxWrapText(fontData, uint32_t(font), codes_, count, style.fontSize, item.textWidth, lines_,
            kMaxTextLines);
        const float height = item.textHeight;
        // With a scaled size of 20 and a height of 50, three lines need 60, so one is dropped; two
        // need 40 and stay.
        while (lineCount > 1 && float(lineCount) * style.fontSize > height)
            --lineCount;
    }
    const int quads = GFxLayoutLines(fontData, uint32_t(font), codes_, count, lines_, lineCount, 0.0f, style.fontSize,
        style, quads_, kMaxTextQuads);
    // Atlas, texture and glyph cache come from the movie that owns the font, which may be a
    // library movie. Without a texture the text is not drawn.
    const uint32_t atlasIndex = fontData.fonts[font].atlas;
    GImageInfoBase* atlas = fontMovie->GetImage(atlasIndex);
    GTexture* texture = atlas != nullptr ? atlas->GetTexture(&renderer) : nullptr;
    if (texture != nullptr)
        GFxDrawGlyphs(fontMovie->GetStates().fontCache, renderer, fontMovie->GetImageData(atlasIndex), texture, quads_,
            quads, MovieItemMatrix(item.matrix));
}
