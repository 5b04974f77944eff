// PLACEHOLDER: replaced by the care screen.
#include "EatingScene.h"

#include "GameData.h"
#include "platform/engine/Log.h"

engine::Scene* EatingScene::createScene(int spider)
{
    currentSelectedSpider = spider;
    return SceneFrame::sceneWith<EatingScene>();
}

bool EatingScene::init()
{
    if (!SceneFrame::init()) return false;
    engine::log("Care screen (placeholder) for spider %d", currentSelectedSpider);
    return true;
}
