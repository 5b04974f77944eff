#include "ScreenRoutes.h"

#include "EatingScene.h"

#include "platform/engine/Log.h"

// Placeholder routes: the care screen and the habitat item screen replace these bodies with
// their own createScene when they land.
namespace ScreenRoutes {

engine::Scene* careScreen(int32_t spider)
{
    return EatingScene::createScene(spider);
}

engine::Scene* habitatItemScreen()
{
    engine::log("Placeholder: habitat item screen is not built yet");
    return nullptr;
}

}  // namespace ScreenRoutes
