// PLACEHOLDER: replaced by the home screen.
#include "MatchesBoxScene.h"

#include "CommanBridge.h"
#include "platform/engine/Log.h"

engine::Scene* MatchesBoxScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (MatchesBoxScene* layer = engine::Ref::initAndAutorelease(new MatchesBoxScene()))
        scene->addChild(layer);
    return scene;
}

bool MatchesBoxScene::init()
{
    if (!engine::Layer::init())
        return false;
    // Building the home screen asks the next start-up sync to send the whole account again.
    CommanBridge::getInstance()->setDataToStore("isUpdateOnlineData", false);
    engine::log("Home screen (placeholder) reached");
    return true;
}
