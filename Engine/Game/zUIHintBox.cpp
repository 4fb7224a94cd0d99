/*
 * Shows and hides one hint text by calling functions inside a Scaleform movie in answer to events.
 * Create checks the record and passes it with its text to Init, which installs the event handler.
 * The handler looks the movie player up itself if Setup has not found it. The boxVisible flag
 * keeps a repeated show or hide from reaching the movie twice.
 */
#include "Engine/Game/zUIHintBox.h"

#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScaleformCommands.h"
#include "Engine/Game/zUIFlashOnScreenText.h"
#include "Engine/Schema/OnScreenText.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cstring>

namespace {

constexpr unsigned int kHintBoxEventSceneExit = 0x2DE3146B;

} // namespace

World::Entity* Zozu::zUIHintBoxAsset::Create(World::EntityHandleBase* handle, zUIHintBoxAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the hint box record is short"));
    // A hint that does not end inside the blob is none.
    const char* hint = record->Text.Get();
    if (hint && !std::memchr(hint, 0, static_cast<size_t>(World::BlobSpan::Of(handle).From(hint)))) hint = nullptr;
    zUIHintBox* box = World::xOGEntityNew<zUIHintBox>(handle);
    if (box) box->Init(record, hint);
    return box;
}

void zUIHintBox::Init(const Zozu::zUIHintBoxAsset* record, const char* hint) {
    xBaseInit(this, &record->base);
    // Whatever type the record claims, the scene files and casts this object as a hint box.
    baseType = kHintBoxTypeIndex;
    eventFunc = &zUIHintBox_StaticHandleEvent;
    linkArray = &record->EventLinksNew;
    asset = record;
    // The text is not copied: it points into the record's blob, which must outlive the box.
    text = hint;
    boxVisible = false;
    hintBoxPlayer = nullptr;
}

void zUIHintBox::FindPlayer() {
    hintBoxPlayer = zScaleformFind("HintBox_reference");
    if (hintBoxPlayer) hintBoxPlayer->Play();
    boxVisible = false;
}

void zUIHintBox::Setup() {
    if (!hintBoxPlayer) FindPlayer();
}

void zUIHintBox_StaticHandleEvent(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto* box = static_cast<zUIHintBox*>(to);
    switch (event) {
    case kHintBoxEventSceneExit:
        if (!box->hintBoxPlayer) box->FindPlayer();
        if (box->hintBoxPlayer && box->hintBoxPlayer->ngScaleform) Scaleform::SFWrap_Clear(box->hintBoxPlayer);
        return;
    case kEventTextboxOn: {
        if (!box->hintBoxPlayer) box->FindPlayer();
        zScaleform* player = box->hintBoxPlayer;
        if (box->boxVisible || !player) return;
        // A scene exit may have cleared the movie, so it is played and uncleared before ShowTipBox
        // is called.
        if (!player->moviePlaying) player->Play();
        if (player->ngScaleform) Scaleform::SFWrap_Unclear(player);
        const char* shown = box->text ? box->text : "";
        // The address of the one pointer serves as an argument array of length 1.
        Scaleform::SFWrap_InvokeASFunc(player, "_root.ShowTipBox", 1, &shown);
        box->boxVisible = true;
        return;
    }
    case kEventTextboxOff:
        if (!box->hintBoxPlayer) box->FindPlayer();
        // FindPlayer resets boxVisible, so a hide that has only just found the player ends here.
        if (!box->boxVisible || !box->hintBoxPlayer) return;
        Scaleform::SFWrap_InvokeASFunc(box->hintBoxPlayer, "_root.HideTipBox", 0, nullptr);
        box->boxVisible = false;
        return;
    default: return;
    }
}
