/*
 * Runs the loading screen from Start to Stop, either as a Scaleform movie that plays by itself or
 * as widgets over a slide show. Start picks the show, builds the widgets in one static buffer and
 * takes a first Step; each later Step measures its own time, updates groups, spinners and widgets,
 * then moves or redraws the background. Events between widgets and groups return through
 * CustomSignal, which finds the target by id. The caption layer keeps its own state, so PreStop
 * must clear the captions before Stop drops the widgets. The clear colour outlives Stop and is put
 * back by Cleanup.
 */
#include "Engine/Game/zNGLoadingScreen.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/ImmediateRenderUIImage.h"
#include "Engine/Game/zFMV.h"
#include "Engine/Game/zMainOGModule.h"
#include "Engine/Game/zNGLoadingScreenTexts.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIBox.h"
#include "Engine/Game/zUIController.h"
#include "Engine/Game/zUIGroup.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zUIModel.h"
#include "Engine/Game/zUIQuadLook.h"
#include "Engine/Game/zUIText.h"
#include "Engine/Schema/UIWidget.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cstring>
#include <new>

// The group hooks at the end of the file carry no context pointer and search this object, so it is
// the instance that has to run the screen.
zNGLoadingScreen gNGLoadingScreen;

namespace {

// Start compares this with each widget's typeID to choose the ones that get DoSetup.
constexpr uint32_t kImageType = 194;
// Group links that lead back into groups nest signals; a ring of them would nest without end.
constexpr int kCustomSignalMaxDepth = 16;
// A frame longer than this many pictures (a stalled clock) moves the show this far and no further.
constexpr float kMaxSlideSteps = 16777216.0f;

// There is one buffer for all screens: making widgets for a second screen wipes those of the
// first, so a screen must be stopped before the next one starts.
alignas(16) unsigned char sLoadingScreenMemoryBuffer[kLoadingScreenMemoryBytes];
// Counts the group deliveries now nested inside each other in CustomSignal; it is back at 0
// whenever no event is being delivered.
int sCustomSignalDepth = 0;

/// One kind of widget the screen can make: its record type, room in the buffer and maker.
struct WidgetKind {
    uint32_t type;
    uint32_t bytes;
    uint32_t align;
    /// Constructs the widget at `at` from its record (whose blob holds `recordBytes`) and
    /// initialises it; null when the record is short.
    zUI* (*make)(void* at, void* record, uint32_t recordBytes);
};

// The size test comes before the construction, so a null result leaves nothing to destroy and
// MakeWidgets can give the same room to the next widget.
template <typename Widget, typename Record, uint32_t Type>
zUI* MakeWidget(void* at, void* record, uint32_t recordBytes) {
    if (recordBytes < sizeof(Record)) return nullptr;
    auto* widget = new (at) Widget();
    widget->typeID = Type;
    zUI_Init(widget, &static_cast<Record*>(record)->ui);
    return widget;
}

// Takes size, alignment and maker from the same template arguments, so a row cannot pair one
// widget's size with another's constructor.
template <typename Widget, typename Record, uint32_t Type>
constexpr WidgetKind KindRow() {
    return {Type, sizeof(Widget), alignof(Widget), &MakeWidget<Widget, Record, Type>};
}

// Ids whose type has no row here are passed over without a message. Groups have no row because
// MakeWidgets builds them by a separate path with its own checks.
constexpr WidgetKind kWidgetKinds[] = {
    KindRow<zUIText, Zozu::UI_Text, kUITextTypeIndex>(),
    KindRow<zUIImage, Zozu::UI_Image, kUIImageTypeIndex>(),
    KindRow<zUIModel, Zozu::UI_Model, kUIModelTypeIndex>(),
    KindRow<zUIBox, Zozu::UI_Box, kUIBoxTypeIndex>(),
    KindRow<zUIController, Zozu::UI_Controller, kUIControllerTypeIndex>(),
};

const WidgetKind* KindOf(uint32_t type) {
    for (const WidgetKind& kind : kWidgetKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// Rounds up to a multiple of align, which must be a power of two for the mask to work: with 16, 20
// becomes 35 & ~15 = 32, and 32 stays 32.
uint32_t AlignUp(uint32_t at, uint32_t align) { return (at + align - 1) & ~(align - 1); }

// Maps one byte of the packed colour to 0..1: 0x00FF8000 with shift 8 gives 0x80, so 128 / 255 or
// about 0.502.
float ColorByte(uint32_t rgba, int shift) { return static_cast<float>((rgba >> shift) & 0xFFu) / 255.0f; }

// Nine significant digits are enough to tell any two float values apart, so traces of two runs can
// be compared exactly.
void TraceSlide(uint32_t index, float timer) {
    Host::TracePrint(Host::Trace::Ui, "ui slide %u timer=%.9g", index, static_cast<double>(timer));
}

// Either object may not exist yet; its flag is then left alone, and one created later does not
// learn of the call.
void AllowHomeMenuAndPads(bool allowed) {
    if (HomeMenu::homeMenuModule) HomeMenu::homeMenuModule->isAllowed = allowed;
    if (zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager()) pads->updatePadStatus = allowed;
}

} // namespace

zNGLoadingScreen::zNGLoadingScreen() = default;

void zNGLoadingScreen::Start(Zozu::LoadingScreen* asset, unsigned int, unsigned int sceneID) {
    Graphics::SceneGraph::ToggleScaleformRendering(true);
    zNGLoadingScreenChooseMode(sceneID);
    AllowHomeMenuAndPads(false);
    mAsset = asset;
    if (!asset) return;
    World::EntityManager* manager = World::GetEntityManager();
    // The handle whose blob holds this record: the record's tables are checked against that blob.
    mHandle = manager ? manager->FindHandle(asset->base.id.Get()) : nullptr;
    // An id can resolve to a record other than the asset passed in. With a null handle the show
    // still runs, but without widgets, picture articles or the caption whose key lies in the
    // asset, since all of these are checked against the blob.
    if (mHandle && static_cast<const void*>(mHandle->Record().data) != static_cast<const void*>(asset)) mHandle = nullptr;

    // A movie id that finds no record leaves mIsFlash false, so the screen falls back to the
    // widgets and slide show.
    if (const uint64_t movie = asset->scaleformPlayerId.Get()) {
        mSfAsset = manager ? static_cast<const Zozu::zScaleformAsset*>(manager->FindRecord(movie, kScaleformTypeIndex, sizeof(Zozu::zScaleformAsset)))
                           : nullptr;
        if (mSfAsset) {
            mIsFlash = true;
            zScaleform_Init(&mSfObj, mSfAsset);
            mSfObj.DoSetup();
            Scaleform::SFWrap_LoadTextures();
            mSfObj.Play();
        }
    }
    if (!mIsFlash) {
        timer = 0.0f;
        // Starts on the last entry so that the first sequential step wraps to entry 0: with 5
        // entries, (4 + 1) % 5 = 0. A count of 0 wraps to the largest value, which is not used as
        // an index because StepSlides leaves early on an empty list.
        currentIndex = asset->elements.count.Get() - 1;
        showingFMV = false;
        // Cleanup has to run between two shows, or this would save the previous screen's clear
        // colour as the one to restore.
        oldBackgroundColor = ZevaroDE::TheScreenTarget.backgroundColor;
        cleaned = false;
        const uint32_t clear = asset->clearColor.Get();
        ZevaroDE::TheScreenTarget.backgroundColor = {ColorByte(clear, 24), ColorByte(clear, 16), ColorByte(clear, 8), ColorByte(clear, 0)};

        FitBackground();
        MakeWidgets();
        // Needs the widgets already made, because roles go by position in uiElements. It also
        // fetches the strings that zNGLoadingScreenShowTexts draws below.
        zNGLoadingScreenLayout(uiElements, uiElementCount, asset, mHandle);
        for (uint32_t i = 0; i < uiGroupCount; ++i) zUIGroupSetup(uiGroups[i]);
        for (uint32_t i = 0; i < uiElementCount; ++i)
            if (uiElements[i] && uiElements[i]->typeID == kImageType) uiElements[i]->DoSetup();
        for (uint32_t i = 0; i < uiElementCount; ++i) {
            if (!uiElements[i]) continue;
            uiElements[i]->DoHandleEvent(nullptr, kEventUIFocusOn, nullptr);
            uiElements[i]->Signal(nullptr, kEventUIFocusOn);
        }
        zNGLoadingScreenShowTexts();
    }
    // Both times start equal, so the time spent building widgets does not count against the first
    // entry. With the timer at 0, this first Step already chooses an entry.
    thisTime = lastTime = System::GetStartupTime();
    Step();
}

// The factor a is the monitor's shape relative to 16:9, and any other adjustment value keeps 1280
// by 720 centred. On a 4:3 monitor a is 0.75: CropLeft gives xPos = -0.5 * 1280 * 0.25 = -160,
// CropRight gives 160, and Scale gives 960 by 540.
void zNGLoadingScreen::FitBackground() {
    width = 1280.0f;
    height = 720.0f;
    xPos = yPos = 0.0f;
    const float a = Graphics::HackGetMonitorAspectRatio() / (16.0f / 9.0f);
    const uint32_t adjust = mAsset->aspectRatioAdjustment.Get();
    if (a < 1.0f) {
        if (adjust == Zozu::CropLeft) xPos = -0.5f * width * (1.0f - a);
        else if (adjust == Zozu::CropRight) xPos = 0.5f * width * (1.0f - a);
        else if (adjust == Zozu::Scale) {
            width *= a;
            height *= a;
        }
    } else if (a > 1.0f) {
        // Both crops shift by the width, as the pictures are authored.
        if (adjust == Zozu::CropTop) yPos = 0.5f * width * (a - 1.0f) / a;
        else if (adjust == Zozu::CropBottom) yPos = -0.5f * width * (a - 1.0f) / a;
        else if (adjust == Zozu::Scale) {
            width /= a;
            height /= a;
        }
    }
}

// Lays out the buffer as the widget pointers, then the group pointers, then the objects themselves
// in id order. An early return leaves both counts at 0, so the loops in Start, Step and Stop have
// nothing to visit.
void zNGLoadingScreen::MakeWidgets() {
    std::memset(sLoadingScreenMemoryBuffer, 0, sizeof sLoadingScreenMemoryBuffer);
    uiElements = nullptr;
    uiGroups = nullptr;
    uiElementCount = uiGroupCount = 0;
    World::EntityManager* manager = World::GetEntityManager();
    const uint32_t ids = mAsset->uiElements.count.Get();
    const auto* idBytes = mAsset->uiElements.data.Get();
    if (ids == 0 || !manager) return;
    // The table's count and position come from the asset, so both are checked against its blob
    // before any id is read.
    if (!mHandle || !World::BlobSpan::Of(mHandle).Holds(idBytes, ids, sizeof(uint64_t))) {
        OSReport("loading screen 0x%016llX: its %u widget ids lie outside its blob; it shows no widgets\n",
                 static_cast<unsigned long long>(mAsset->base.id.Get()), ids);
        return;
    }
    // Ids are stored big-endian, so each is loaded through LoadBE and not by casting the table to
    // integers.
    auto idAt = [&](uint32_t i) { return Shared::LoadBE<uint64_t>(idBytes + i * sizeof(uint64_t)); };
    uint32_t groups = 0;
    // Groups are counted first because their pointer array lies in front of the objects, and its
    // length must be fixed before the first object is placed.
    for (uint32_t i = 0; i < ids; ++i) {
        const World::EntityHandleBase* handle = manager->FindHandle(idAt(i));
        if (handle && handle->typeID == kUIGroupTypeIndex) ++groups;
    }
    // Both arrays are sized for every id, so no id can overrun them.
    uint32_t used = AlignUp(ids * sizeof(zUI*), alignof(zUIGroup*));
    // With 8-byte pointers, 30 ids of which 4 are groups need 240 + 32 = 272 bytes, and the
    // objects share the remaining 9968.
    const uint32_t arrays = used + groups * sizeof(zUIGroup*);
    if (arrays > sizeof sLoadingScreenMemoryBuffer) {
        OSReport("loading screen 0x%016llX: %u widget ids do not fit its buffer; it shows no widgets\n",
                 static_cast<unsigned long long>(mAsset->base.id.Get()), ids);
        return;
    }
    uiElements = reinterpret_cast<zUI**>(sLoadingScreenMemoryBuffer);
    uiGroups = reinterpret_cast<zUIGroup**>(sLoadingScreenMemoryBuffer + used);
    used = arrays;
    // The hooks are installed before any widget or group exists, so a signal or lookup made during
    // initialisation already reaches this screen.
    zUISetCustomSignalHandler(&CustomSignalHandler, this);
    zUIGroup::lookupFunction = &UIGroupUIDLookup;
    zUIGroup::eventFunction = &UIGroupEventHandler;

    uint32_t widgets = 0;
    for (uint32_t i = 0; i < ids; ++i) {
        const uint64_t id = idAt(i);
        World::EntityHandleBase* handle = manager->FindHandle(id);
        if (!handle) continue;
        const Domains::BlobRecord record = handle->Record();
        const bool isGroup = handle->typeID == kUIGroupTypeIndex;
        const WidgetKind* kind = isGroup ? nullptr : KindOf(handle->typeID);
        // This receives the record itself, so it must run before kind->make builds the widget from
        // that record. The size test ensures a whole UI_Text is there.
        if (!isGroup && handle->typeID == kUITextTypeIndex && record.bytes >= sizeof(Zozu::UI_Text))
            zUITextMakeKoreanReadable(*static_cast<Zozu::UI_Text*>(static_cast<void*>(record.data)));
        if (!isGroup && !kind) continue;
        const uint32_t bytes = isGroup ? sizeof(zUIGroup) : kind->bytes;
        // The buffer starts on a 16-byte boundary, so an aligned offset gives an equally aligned
        // address.
        const uint32_t at = AlignUp(used, isGroup ? 8u : 16u);
        // One object that is too large does not end the loop; a smaller one later in the list may
        // still fit.
        if (at + bytes > sizeof sLoadingScreenMemoryBuffer) {
            OSReport("loading screen 0x%016llX: widget 0x%016llX does not fit its buffer; skipped\n",
                     static_cast<unsigned long long>(mAsset->base.id.Get()), static_cast<unsigned long long>(id));
            continue;
        }
        void* place = sLoadingScreenMemoryBuffer + at;
        if (isGroup) {
            auto* groupRecord = static_cast<Zozu::UI_Group*>(static_cast<void*>(record.data));
            if (!zUIGroupRecordFits(handle, groupRecord)) {
                OSReport("loading screen: group 0x%016llX's lists lie outside its blob; skipped\n", static_cast<unsigned long long>(id));
                continue;
            }
            auto* group = new (place) zUIGroup();
            // A group that fails to initialise is destroyed by hand, since placement new has no
            // matching delete here. It never enters uiGroups, and used stays put, so its room is
            // taken by the next object.
            if (!zUIGroupInit(group, groupRecord)) {
                group->~zUIGroup();
                continue;
            }
            uiGroups[uiGroupCount++] = group;
        } else {
            zUI* widget = kind->make(place, record.data, record.bytes);
            if (!widget) {
                OSReport("loading screen: widget 0x%016llX's record is short; skipped\n", static_cast<unsigned long long>(id));
                continue;
            }
            // Widgets are packed without gaps: an id that was skipped, or that is a group, takes
            // no slot, and so the later loops can use each entry without a null test.
            uiElements[widgets++] = widget;
        }
        used = at + bytes;
    }
    // Set only after the loop, so an id lookup during the making finds groups made so far but no
    // widgets yet.
    uiElementCount = widgets;
}

void zNGLoadingScreen::Step() {
    if (!mAsset) return;
    thisTime = System::GetStartupTime();
    const float dt = (thisTime - lastTime).GetSeconds();
    // Moved on before the movie test, so the clock keeps pace in both kinds of show.
    lastTime = thisTime;
    if (mIsFlash) return;
    for (uint32_t i = 0; i < uiGroupCount; ++i) zUIGroupUpdate(uiGroups[i], nullptr, dt);
    // Runs before the widgets are drawn, so the spinners appear with this step's angle.
    zNGLoadingScreenTurnSpinners(dt);
    for (uint32_t i = 0; i < uiElementCount; ++i) {
        zUI* widget = uiElements[i];
        // Hidden widgets are still updated, so they are current if an event makes them visible
        // later.
        widget->DoUpdate(dt);
        if (widget->visible) widget->DoRender();
    }
    StepSlides(dt);
}

// Needs at least one entry; StepSlides ensures that. A random show ignores steps and avoids a
// repeat: with 5 entries and 2 showing, the draw is 0 to 3, and 2 and 3 become 3 and 4. In
// sequence, from entry 3 of 5 with 4 steps, entries 4, 0, 1 and 2 are searched for a movie, and
// without one the result is (3 + 4) % 5 = 2.
uint32_t zNGLoadingScreen::NextEntry(uint32_t steps) const {
    const uint32_t n = mAsset->elements.count.Get();
    if (n == 1) return 0;
    if (mAsset->random) {
        uint32_t h = xrand_RandomChoice(n - 1);
        if (h >= currentIndex) ++h;
        return h;
    }
    // In sequence the show stops early at a movie; past one round without one it lands where the
    // steps lead.
    const auto* entries = reinterpret_cast<const Zozu::LoadingScreenElement*>(mAsset->elements.data.Get());
    for (uint32_t j = 1; j <= steps && j <= n; ++j) {
        // The sum is made in 64 bits so that a large index plus steps cannot wrap before the
        // modulo.
        const uint32_t h = static_cast<uint32_t>((static_cast<uint64_t>(currentIndex) + j) % n);
        if (entries[h].fmv.Get() != 0) return h;
    }
    return static_cast<uint32_t>((static_cast<uint64_t>(currentIndex) + steps) % n);
}

// Counts the timer down and, when it runs out or a movie has ended, moves to another entry;
// otherwise it redraws the current picture, which has to be submitted anew at each step.
void zNGLoadingScreen::StepSlides(float dt) {
    const uint32_t n = mAsset->elements.count.Get();
    if (n == 0) return;
    // The timer stands still during a movie, whose length is decided by the movie queue.
    if (!showingFMV) timer -= dt;
    const bool afterMovie = showingFMV && !Graphics::HasMovie();
    if (!(timer <= 0.0f || afterMovie)) {
        DrawPicture();
        return;
    }
    const float delay = mAsset->delay.Get();
    uint32_t steps = 1;
    if (!afterMovie) {
        // A delay of 0 or less would divide by it: such a show moves one entry per step.
        if (delay > 0.0f) {
            const float behind = -timer / delay;
            // With a delay of 5 and the timer at -12, behind is 2.4, so steps is 3 and the timer
            // becomes -12 + 15 = 3: the show lands where it would be had no step been late.
            steps = behind < kMaxSlideSteps ? static_cast<uint32_t>(behind) + 1 : static_cast<uint32_t>(kMaxSlideSteps);
            timer += delay * static_cast<float>(steps);
        } else {
            timer = 0.0f;
        }
    }
    showingFMV = false;
    const uint32_t h = NextEntry(steps);
    const auto* entries = reinterpret_cast<const Zozu::LoadingScreenElement*>(mAsset->elements.data.Get());
    const uint32_t movie = entries[h].fmv.Get();
    if (movie != 0) {
        showingFMV = true;
        // Not counted down while the movie plays and not changed when it ends, so the entry that
        // follows a movie gets its full delay.
        timer = delay;
    }
    // Must be set before DrawPicture, which reads the image of the current entry.
    currentIndex = h;
    TraceSlide(h, timer);
    if (movie != 0) {
        char name[12];
        zFMVFileGetName(name, movie);
        const Graphics::D3DRECT none{0, 0, 0, 0};
        Graphics::RenderMovie(PlayMovieTemp, name, 0, true, Graphics::eNotSkippable, &none, &none, 0, nullptr, TRC::IsSaveSystemBusy);
        return;
    }
    // Has to come before the new handle is stored, because the reference is returned through the
    // old one.
    ForgetPicture();
    World::EntityManager* manager = World::GetEntityManager();
    // An entry whose prototype is not found gives null; nothing is drawn for it, but its delay
    // still runs.
    immediatePrototypePointer = manager ? manager->FindHandle(entries[h].image.immediatePrototypeID.Get()) : nullptr;
    DrawPicture();
}

// Called again at each step while a picture is current. Whatever is not available yet, be it
// article, prototype or scene, is tried again at the next step, so a picture may appear some steps
// after its entry was chosen.
void zNGLoadingScreen::DrawPicture() {
    if (showingFMV || !immediatePrototypePointer) return;
    const auto* entries = reinterpret_cast<const Zozu::LoadingScreenElement*>(mAsset->elements.data.Get());
    // The article's tables are checked against the asset's blob: without its handle there is none.
    // Only a picture's own prototype is made here; the reference taken is given back when the picture goes.
    if (immediatePrototypePointer->typeID == World::kImmediateModelTid && !immediatePrototypePointer->entity && !pictureActivated) {
        // The flag limits this to one reference per picture, even if the entity is still missing
        // at later steps.
        immediatePrototypePointer->Activate(Util::Referrer{});
        pictureActivated = true;
    }
    // Made once for each picture and kept until ForgetPicture, so later steps reuse it.
    if (!immediateArticlePointer && mHandle) immediateArticlePointer = World::ImmediateInstanceArticle::BufferCreate(mHandle, entries[currentIndex].image);
    World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(immediatePrototypePointer);
    if (!prototype || !World::WorldPrivate::primaryScene) return;
    // Behind every widget, over the whole picture area.
    Math::Matrix43 transform;
    transform.MakeIdentity();
    // The first two diagonal terms scale the quad to the size that FitBackground worked out.
    transform.v[0].data.x = width;
    transform.v[1].data.y = height;
    transform.SetPos(xPos, yPos, 2000.0f);
    ImmediateRenderUIImage quad(prototype, false, nullptr, nullptr);
    if (Graphics::Renderable3D* rend = quad.Build(immediateArticlePointer, nullptr, &transform, Graphics::VISIBILITY_MASK_UI))
        quad.AddToScene(World::WorldPrivate::primaryScene, rend);
}

// Drops what DrawPicture made for the current picture, so that the next one gets an article of its
// own. The handle itself stays for the caller to replace.
void zNGLoadingScreen::ForgetPicture() {
    World::ImmediateInstanceArticle::BufferDestroy(immediateArticlePointer);
    immediateArticlePointer = nullptr;
    if (pictureActivated && immediatePrototypePointer) immediatePrototypePointer->Release(Util::Referrer{});
    pictureActivated = false;
}

// Mode 0 draws no captions, so there is nothing to take away.
void zNGLoadingScreen::PreStop() {
    if (zNGLoadingScreenMode() != 0) zNGLoadingScreenClearTexts();
}

// On an idle screen the counts are 0 and mIsFlash is false, so the widget loops and the Scaleform
// stop do nothing.
void zNGLoadingScreen::Stop() {
    AllowHomeMenuAndPads(true);
    if (mIsFlash) {
        mSfObj.Stop();
        mIsFlash = false;
    }
    // Its movie, and whatever was queued behind it, ends with it.
    Graphics::ClearMovieQueue();
    mAsset = nullptr;
    mSfAsset = nullptr;
    currentIndex = 0;
    immediatePrototypePointer = nullptr;
    ForgetPicture();
    // Widgets exit while the signal hooks and both arrays are still in place, so an event sent
    // from DoExit can still be routed.
    for (uint32_t i = 0; i < uiElementCount; ++i) uiElements[i]->DoExit();
    // The groups' member lists come from the heap: they go now, not when the buffer is reused.
    for (uint32_t i = 0; i < uiGroupCount; ++i) uiGroups[i]->~zUIGroup();
    zUISetCustomSignalHandler(nullptr, nullptr);
    zUIGroup::lookupFunction = nullptr;
    zUIGroup::eventFunction = nullptr;
    uiElements = nullptr;
    uiGroups = nullptr;
    uiElementCount = uiGroupCount = 0;
    timer = 0.0f;
    showingFMV = false;
    mHandle = nullptr;
}

// The flag starts out true and only the widget show clears it, so a Scaleform show alone does not
// cause a colour to be restored.
void zNGLoadingScreen::Cleanup() {
    if (cleaned) return;
    ZevaroDE::TheScreenTarget.backgroundColor = oldBackgroundColor;
    cleaned = true;
}

// Tries widgets before groups and stops at the first match; an id that matches neither is dropped
// silently. A group handles the event first, then each enabled link for that event sends its own
// event and values on, with the group as sender.
void zNGLoadingScreen::CustomSignal(xBase* from, unsigned long long target, unsigned int event, Zozu::EventAny* params) {
    for (uint32_t i = 0; i < uiElementCount; ++i) {
        if (uiElements[i]->id == target) {
            uiElements[i]->DoHandleEvent(from, event, params);
            return;
        }
    }
    for (uint32_t i = 0; i < uiGroupCount; ++i) {
        zUIGroup* group = uiGroups[i];
        if (group->id != target) continue;
        // Two groups linked to each other make 16 nested deliveries, and the 17th is dropped. The
        // test comes before the increment, so this return leaves the count balanced.
        if (sCustomSignalDepth >= kCustomSignalMaxDepth) {
            OSReport("loading screen: event 0x%08X to group 0x%016llX dropped, group links nest %d deep\n", event, target, kCustomSignalMaxDepth);
            return;
        }
        ++sCustomSignalDepth;
        zUIGroupEventCB(from, group, event, params);
        const Zozu::LinkAsset* links = group->linkArray;
        for (uint32_t l = 0; links && l < links->EventLinksArray.count.Get(); ++l) {
            const auto& link = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(links->EventLinksArray.data.Get())[l];
            if (link.disabled || static_cast<unsigned int>(link.srcEvent.type.Get()) != event) continue;
            CustomSignal(group, link.dstAssetID.Get(), static_cast<unsigned int>(link.dstEvent.type.Get()),
                         reinterpret_cast<Zozu::EventAny*>(link.dstEvent.v.Get()));
        }
        --sCustomSignalDepth;
        return;
    }
}

xBase* UIGroupUIDLookup(unsigned long long id) {
    const zNGLoadingScreen& screen = gNGLoadingScreen;
    for (uint32_t i = 0; i < screen.uiElementCount; ++i)
        if (screen.uiElements[i]->id == id) return screen.uiElements[i];
    for (uint32_t i = 0; i < screen.uiGroupCount; ++i)
        if (screen.uiGroups[i]->id == id) return screen.uiGroups[i];
    return nullptr;
}

// Only the target's id is used, and CustomSignal searches for it again, so an object outside this
// screen's widgets and groups receives nothing.
void UIGroupEventHandler(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    if (to) gNGLoadingScreen.CustomSignal(from, to->id, event, params);
}

// The context is the screen that MakeWidgets passed when it installed the hook.
void CustomSignalHandler(zUI* from, unsigned long long target, unsigned int event, Zozu::EventAny* params, void* context) {
    static_cast<zNGLoadingScreen*>(context)->CustomSignal(from, target, event, params);
}
