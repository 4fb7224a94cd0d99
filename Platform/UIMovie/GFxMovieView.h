#pragma once
// A playing instance of a movie: its frame, play state, variables and handlers; runs the movie's
// actions and draws the current frame through the movie's renderer.

#include "Platform/UIMovie/GFxEvent.h"
#include "Platform/UIMovie/GFxExternalInterface.h"
#include "Platform/UIMovie/GFxFSCommandHandler.h"
#include "Platform/UIMovie/GFxTextLayout.h"
#include "Platform/UIMovie/GFxValue.h"
#include "Platform/UIMovie/GRenderer.h"
#include "Platform/UIMovie/GFxWStringBuffer.h"
#include "Platform/UIMovie/GViewport.h"
#include "Platform/UIMovie/UIMovieReader.h"

#include <cstdint>

class GFxMovieDef;

class GFxMovieView : public GRefCountBase {
public:
    static constexpr int kMaxVariables = 64;
    static constexpr int kMaxVariableName = 63;
    static constexpr int kMaxVariableText = 255;
    static constexpr int kMaxTextQuads = 256;
    static constexpr int kMaxTextLines = 32;
    static constexpr int kMaxCallDepth = 8;
    /// Frames one Advance or GotoFrame may enter, so that go-to loops in a movie end.
    static constexpr int kMaxFrameEntries = 16;
    /// Elements an array variable keeps (its text joins them with commas, as a script's array
    /// prints).
    static constexpr unsigned kMaxArrayElements = 32;

    /// How a variable is set: a normal set needs the path to be there; a sticky one keeps the value
    /// for a path that is not there yet, which sees it once it appears.
    enum SetVarType : int { SV_Normal = 0, SV_Sticky = 1, SV_Permanent = 2 };
    /// What the data of SetVariableArray holds.
    enum SetArrayType : int { SA_Int = 0, SA_Double = 1, SA_Float = 2, SA_String = 3, SA_StringW = 4, SA_Value = 5 };
    /// Whether an input event ran a handler of the movie.
    enum HandleEventResult : int { HE_NotHandled = 0, HE_Handled = 1 };

    /// A view of the movie (taking a reference to it), or null when the kit has no memory.
    static GFxMovieView* Create(GFxMovieDef* movie);

    GFxMovieDef* GetMovieDef() const { return movie_; }
    void SetViewport(const GViewport& viewport) { viewport_ = viewport; }
    const GViewport& GetViewport() const { return viewport_; }
    /// 0 draws no background, 1 the movie's own.
    void SetBackgroundAlpha(float alpha) { backgroundAlpha_ = alpha; }
    // The handlers take a reference; null removes them.
    void SetFSCommandHandler(GFxFSCommandHandler* handler);
    void SetExternalInterface(GFxExternalInterface* handler);
    /// The answer of the ExternalInterface call being made.
    void SetExternalInterfaceRetVal(const GFxValue& value) { externalResult_ = value; }
    const GFxValue& GetExternalInterfaceRetVal() const { return externalResult_; }

    /// Moves time on: the first call enters frame 1; a playing movie then enters a frame per
    /// frame interval, back to the first after the last.
    void Advance(float deltaSeconds);
    /// Enters the frame (0-based) and runs its actions; false for a frame the movie lacks.
    bool GotoFrame(uint32_t frame);
    uint32_t GetCurrentFrame() const { return frame_; }
    bool IsPlaying() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }
    /// Runs a named function of the movie; false when it has none of that name.
    bool Invoke(const char* functionName);
    /// The same with arguments, which the function's `set NAME $N` actions read (the N-th, as text;
    /// empty when the call has fewer). The movie's functions return nothing: a result asked for comes
    /// back undefined, or "undefined" when a string is asked for.
    bool Invoke(const char* functionName, GFxValue* result, const GFxValue* args, unsigned numArgs);
    /// Whether the movie has the path: a function, a text field or a variable of that name.
    bool IsAvailable(const char* path) const;
    /// Runs the movie's handler of the key; false when it has none.
    bool HandleKeyEvent(uint32_t keyCode);
    /// A key down runs the key's handler; key ups and pointer events reach no handler (movies have
    /// no buttons).
    HandleEventResult HandleEvent(const GFxEvent& event);
    /// Sets a variable (a text field shows the variable of its name); false when the name or text is
    /// too long or the table is full.
    bool SetVariable(const char* name, const char* value);
    /// Sets a variable to a script value shown as its text; a normal set of a path the movie lacks
    /// is refused.
    bool SetVariable(const char* path, const GFxValue& value, SetVarType setType);
    /// Sets `count` elements of an array variable from `index` on; elements in between are empty.
    bool SetVariableArray(SetArrayType type, const char* path, unsigned index, const void* data, unsigned count,
                          SetVarType setType);
    /// The variable's text, or null when it is not set.
    const char* GetVariable(const char* name) const;

    /// Draws the current frame over the viewport through the movie's renderer; an invisible view
    /// draws nothing.
    void Display();
    void SetVisible(bool visible) { visible_ = visible; }
    bool GetVisible() const { return visible_; }

private:
    struct Variable {
        char name[kMaxVariableName + 1];
        char text[kMaxVariableText + 1];
    };

    explicit GFxMovieView(GFxMovieDef* movie);
    ~GFxMovieView() override;
    void EnterFrames(uint32_t frame);
    void RunActions(uint32_t first, uint32_t count, int depth);
    /// Sets a variable to the value an action gives: "$1" to "$9" stand for the call's arguments.
    void SetVariableFromAction(const char* path, const char* value);
    void RunAction(const UIMovie::MovieAction& action, int depth);
    void DrawItem(GRenderer& renderer, const UIMovie::MovieItem& item);
    void DrawGeometry(GRenderer& renderer, const UIMovie::MovieItem& item);
    void DrawText(GRenderer& renderer, const UIMovie::MovieItem& item);
    const char* TextOf(const UIMovie::MovieItem& item);
    bool RunFunction(uint32_t keyCode, const char* functionName);

    GFxMovieDef* movie_;
    GViewport viewport_;
    float backgroundAlpha_ = 1.0f;
    bool visible_ = true;
    GFxFSCommandHandler* commandHandler_ = nullptr;
    GFxExternalInterface* externalInterface_ = nullptr;
    GFxValue externalResult_;
    uint32_t frame_ = 0;
    bool started_ = false;
    bool playing_ = true;
    float elapsed_ = 0.0f;
    bool pendingGoto_ = false;
    int reentry_ = 0;
    uint32_t pendingFrame_ = 0;
    int variableCount_ = 0;
    Variable variables_[kMaxVariables];
    uint32_t codes_[kMaxVariableText + 1];
    const GFxValue* callArgs_ = nullptr;
    unsigned callArgCount_ = 0;
    GFxWStringBuffer translation_;
    GRenderer::BitmapDesc quads_[kMaxTextQuads];
    GFxTextLine lines_[kMaxTextLines];
    const UIMovie::MovieItem* maskStack_[UIMovie::kMaxMaskDepth];
};
