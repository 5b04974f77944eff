#include "PopupFrame.h"

#include "GameData.h"
#include "SceneFrame.h"
#include "TopBottomPanel.h"
#include "platform/engine/Action.h"

namespace {

// On tall screens the dimming must reach the window's edges beyond the design area.
void addTallScreenDimming(engine::LayerColor* layer)
{
    auto* frameDimming = engine::LayerColor::create(
        engine::Color4B{0, 0, 0, PopupFrame::kDimOpacity}, CurscreenSize.width, CurscreenSize.height);
    frameDimming->setPosition((kDesignWidth - CurscreenSize.width) * 0.5f,
                              (kDesignHeight - CurscreenSize.height) * 0.5f);
    layer->addChild(frameDimming);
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

    panel_ = panel;
    panel_->setPosition(kDesignCentreX, kDesignCentreY);
    panel_->setScale(0);
    layer_->addChild(panel_);
    return true;
}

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
        panel_->runAction(engine::ScaleTo::create(kAnimationSeconds, 0));
        layer_->runAction(engine::Sequence::create(engine::DelayTime::create(kAnimationSeconds),
                                                   engine::ScaleTo::create(0, 0)));
    }
    if (onHide) onHide();
}

void PopupFrame::locksPanelOf(engine::Node* owner)
{
    onShow = [owner] { TopBottomPanel::lockPanelOf(owner, true); };
    onHide = [owner] { TopBottomPanel::lockPanelOf(owner, false); };
}

bool PopupFrame::isShowing() const
{
    return layer_ && layer_->getScale() > 0;
}
