/*
 * Builds and animates a popup made of two nodes, a dimming layer and a panel that is its child.
 * Because of that nesting, the layer's scale decides whether anything is visible, and it also
 * serves as the showing state. `build` must succeed before content is added to the panel; showing
 * and hiding do nothing on an unbuilt popup. Both cancel running animations first, so the latest
 * request wins.
 */
#include "PopupFrame.h"

#include "GameData.h"
#include "SceneFrame.h"
#include "TopBottomPanel.h"
#include "platform/engine/Action.h"

namespace {

constexpr float kMessageLimit = 810;

// On tall screens the dimming must reach the window's edges beyond the design area.
void addTallScreenDimming(engine::LayerColor* layer)
{
    // The offset is half the size difference: a window 200 units taller than the design gives y
    // -100, so the dimming overhangs by 100 at the bottom and at the top.
    auto* frameDimming = engine::LayerColor::create(engine::Color4B{0, 0, 0, PopupFrame::kDimOpacity},
                                                    CurscreenSize.width, CurscreenSize.height);
    frameDimming->setPosition((kDesignWidth - CurscreenSize.width) * 0.5f,
                              (kDesignHeight - CurscreenSize.height) * 0.5f);
    layer->addChild(frameDimming);
    // The larger child now does the dimming; leaving the layer's own colour visible would darken
    // the design area twice. As a child it still follows the layer's scale when the popup shows or
    // hides.
    layer->setOpacity(0);
}

}  // namespace

bool PopupFrame::build(engine::Node* host, const std::string& panelPicture)
{
    engine::Sprite* panel = engine::Sprite::create(panelPicture);
    if (!host || !panel) return false;

    layer_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, kDimOpacity}, kDesignWidth, kDesignHeight);
    layer_->setScale(0);
    if (isiPhoneX) addTallScreenDimming(layer_);
    host->addChild(layer_, kZOrder);

    // Assigned only on success and together with `layer_`, so `isBuilt` vouches for both pointers.
    panel_ = panel;
    panel_->setPosition(kDesignCentreX, kDesignCentreY);
    panel_->setScale(0);
    layer_->addChild(panel_);
    return true;
}

// Callers check `isBuilt` first, as both nodes are used without a test.
void PopupFrame::stopPending()
{
    layer_->stopAllActions();
    panel_->stopAllActions();
}

void PopupFrame::show(float panelScale)
{
    if (!isBuilt()) return;
    if (onShow) onShow();
    // A hide still shrinking must not close the popup that is opening now.
    stopPending();
    SceneFrame::applyScreenScale(layer_);
    panel_->runAction(engine::ScaleTo::create(kAnimationSeconds, panelScale * SceneFrame::screenScaleX(),
                                              panelScale * SceneFrame::screenScaleY()));
}

void PopupFrame::showAtOnce()
{
    if (!isBuilt()) return;
    if (onShow) onShow();
    stopPending();
    SceneFrame::applyScreenScale(layer_);
    SceneFrame::applyScreenScale(panel_);
}

void PopupFrame::hide(bool atOnce)
{
    if (!isBuilt()) return;
    stopPending();
    if (atOnce) {
        layer_->setScale(0);
        panel_->setScale(0);
    } else {
        // The layer waits out the panel's 0.2 s before dropping to scale 0; dropping at once would
        // take its child panel with it and cut the animation. Until then `isShowing` stays true,
        // although `onHide` has already run.
        panel_->runAction(engine::ScaleTo::create(kAnimationSeconds, 0));
        layer_->runAction(
            engine::Sequence::create(engine::DelayTime::create(kAnimationSeconds), engine::ScaleTo::create(0, 0)));
    }
    if (onHide) onHide();
}

// Needs a built popup. The height is a part of the panel picture: 0.58 of a panel 1000 high puts
// the label at y 580.
engine::Label* PopupFrame::addMessageLabel(float fontSize, float heightPart)
{
    const engine::Size& size = panel_->getContentSize();
    engine::Label* label = SceneFrame::createLabel("", fontSize);
    label->setTextColor(SceneFrame::kPopupTextColour);
    label->setAlignment(engine::TextHAlignment::Center);
    label->setPosition(size.width / 2, size.height * heightPart);
    panel_->addChild(label);
    return label;
}

engine::Menu* PopupFrame::addButtonMenu()
{
    engine::Menu* menu = engine::Menu::create();
    // At the origin, so that button positions on this menu are panel coordinates.
    menu->setPosition(0, 0);
    panel_->addChild(menu);
    return menu;
}

engine::MenuItemImage* PopupFrame::addButtonAt(engine::Menu* menu, const std::string& picture, int tag, float widthPart,
                                               const engine::MenuCallback& onTap, float y)
{
    // The x is a part of the panel's width: 0.28 of 1000 gives 280.
    engine::MenuItemImage* item =
        SceneFrame::createButton(picture, tag, {panel_->getContentSize().width * widthPart, y}, onTap);
    menu->addChild(item);
    return item;
}

engine::Menu* PopupFrame::addButtonRow(std::vector<engine::MenuItem*> buttons)
{
    // `button` returns null for a missing picture; dropping those first lets the rest be spaced
    // without a gap. The list is a copy, so the caller's stays whole.
    std::erase(buttons, nullptr);
    engine::Menu* menu = engine::Menu::createWithArray(buttons);
    menu->setPosition(panel_->getContentSize().width / 2, kButtonY);
    menu->alignItemsHorizontallyWithPadding(kButtonGap);
    panel_->addChild(menu);
    return menu;
}

engine::MenuItemImage* PopupFrame::button(const std::string& picture, int tag, const engine::MenuCallback& onTap)
{
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, onTap);
    if (item) item->setTag(tag);
    return item;
}

void PopupFrame::setMessage(engine::Label* label, const std::string& text)
{
    // The text goes in first because the fitting has to measure the new message.
    label->setString(text);
    SceneFrame::fitLabelWidth(label, kMessageLimit);
}

void PopupFrame::locksPanelOf(engine::Node* owner)
{
    // Replaces any hooks the owner set earlier; an owner needing its own work as well must wrap
    // these afterwards.
    TopBottomPanel::PopupLock lock = TopBottomPanel::popupLockOf(owner);
    onShow = std::move(lock.hold);
    onHide = std::move(lock.release);
}

bool PopupFrame::isShowing() const { return layer_ && layer_->getScale() > 0; }
