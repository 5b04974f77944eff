// PLACEHOLDER: replaced by the friends view.
#include "AddFriendScene.h"

#include "GameData.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kNameFontSize = 52;

}  // namespace

bool AddFriendScene::init()
{
    if (!SceneFrame::init()) return false;
    giftSpiderMode = isGiftCurrentSpider;
    giftHabitatItemMode = isGiftCurrentHabitatItem;
    isGiftCurrentSpider = false;
    isGiftCurrentHabitatItem = false;
    engine::log("Placeholder view: AddFriendScene (gift spider %d, gift habitat item %d)", giftSpiderMode,
                giftHabitatItemMode);
    addViewBackground(kBackgroundOpacity);
    engine::Label* name = createLabel("AddFriendScene", kNameFontSize);
    name->setPosition(540, 960);
    addChild(name);
    return true;
}
