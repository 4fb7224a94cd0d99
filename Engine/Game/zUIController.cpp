/*
 * Creates invisible widgets from records that are long enough; zUI_Init then runs DoInit, where
 * the base sets itself up before the links are pointed at the controller record.
 */
#include "Engine/Game/zUIController.h"

void zUIController::DoInit() {
    zUI::DoInit();
    linkArray = &reinterpret_cast<const Zozu::UI_Controller*>(asset)->EventLinksNew;
}

World::Entity* Zozu::UI_Controller::Create(World::EntityHandleBase* handle, UI_Controller* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the controller record is short"));
    zUIController* controller = World::xOGEntityNew<zUIController>(handle);
    if (controller) zUI_Init(controller, &record->ui);
    return controller;
}
