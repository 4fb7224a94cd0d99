#include "Engine/Game/zUIImage.h"

#include "Engine/Game/zScene.h"

namespace {
void ImageEvent(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto* image = static_cast<zUIImage*>(to);
    if (event == kUIImageVisibleEvent) image->visible = true;
    else if (event == kUIImageInvisibleEvent) image->visible = false;
}
} // namespace

zUIImage::zUIImage() {
    xBaseInit(this);
    baseType = kUIImageTypeIndex;
    baseFlags |= kBaseEnabled;
    eventFunc = &ImageEvent;
}

zUIImage* zUIImageFrom(xBase* object) { return object && object->baseType == kUIImageTypeIndex ? static_cast<zUIImage*>(object) : nullptr; }

zUIImage* zUIImageFind(const char* referenceName) { return zUIImageFrom(zSceneFindEntity(referenceName)); }
