#include "QuestionPopup.h"

#include <vector>

#include "SceneFrame.h"

namespace {

constexpr float kFontSize = 62;
constexpr float kTextLimit = 810;
constexpr float kLabelHeightPart = 0.58f;
constexpr float kButtonGap = 50;
constexpr float kButtonY = 140;

void addButton(std::vector<engine::MenuItem*>& buttons, const std::string& picture, int tag,
               const engine::MenuCallback& onTap)
{
    if (engine::MenuItemImage* button = engine::MenuItemImage::create(picture, picture, onTap)) {
        button->setTag(tag);
        buttons.push_back(button);
    }
}

}  // namespace

bool QuestionPopup::build(engine::Node* host, const std::string& actionPicture, engine::MenuCallback onTap)
{
    if (!popup.build(host, "Sell_Popup.png")) return false;
    popup.locksPanelOf(host);
    engine::Sprite* panel = popup.panel();
    const engine::Size& size = panel->getContentSize();

    label = SceneFrame::createLabel("", kFontSize);
    label->setTextColor(SceneFrame::kPopupTextColour);
    label->setAlignment(engine::TextHAlignment::Center);
    label->setPosition(size.width / 2, size.height * kLabelHeightPart);
    panel->addChild(label);

    std::vector<engine::MenuItem*> buttons;
    addButton(buttons, "Sell_Cancle.png", kCancelTag, onTap);
    addButton(buttons, actionPicture, kActionTag, onTap);
    engine::Menu* menu = engine::Menu::createWithArray(buttons);
    menu->setPosition(size.width / 2, kButtonY);
    menu->alignItemsHorizontallyWithPadding(kButtonGap);
    panel->addChild(menu);
    return true;
}

void QuestionPopup::show(const std::string& text)
{
    if (!label) return;
    label->setString(text);
    SceneFrame::fitLabelWidth(label, kTextLimit);
    popup.show();
}
