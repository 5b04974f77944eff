#include "ScreenRoutes.h"

#include "EatingScene.h"
#include "HabitatItemScene.h"

namespace ScreenRoutes {

engine::Scene* careScreen(int32_t spider)
{
    return EatingScene::createScene(spider);
}

engine::Scene* habitatItemScreen()
{
    return HabitatItemScene::createScene();
}

}  // namespace ScreenRoutes
