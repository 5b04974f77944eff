// PLACEHOLDER: replaced by the friends view.
#include "AddFriendScene.h"

#include "GameData.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kNameFontSize = 52;

}  // namespace

AddFriendScene* AddFriendScene::openAsRecipientPicker(engine::Node* host)
{
    if (TopBottomPanel* panel = TopBottomPanel::nearest(host)) panel->changeTitle("Choose Neighbor");
    AddFriendScene* friends = SceneFrame::createLayer<AddFriendScene>();
    if (!friends) return nullptr;
    node_menu = friends;
    host->addChild(friends);
    return friends;
}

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
