/*
 * Keeps one sprite on a host node and runs a repeating picture animation on it only while it is
 * visible. build has to come first: until then the sprite is null and showing or hiding does
 * nothing.
 */
#include "LoadingSpinner.h"

#include <string>
#include <vector>

#include "GameNumbers.h"
#include "SceneFrame.h"
#include "TextFormat.h"
#include "platform/engine/Action.h"

namespace {

constexpr int kFrames = 16;
constexpr float kFrameSeconds = 0.1f;
constexpr int kSpinTag = 6001;

}  // namespace

void LoadingSpinner::build(engine::Node* host)
{
    sprite = engine::Sprite::create("Loading_1.png");
    // An empty sprite stands in for a missing picture, so isShowing still follows show and hide.
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setPosition(kDesignCentreX, kDesignCentreY);
    SceneFrame::applyScreenScale(sprite);
    sprite->setVisible(false);
    host->addChild(sprite, kZOrder);
}

// A hidden spinner does not animate: it would change pictures on every tenth of a second unseen.
void LoadingSpinner::setShown(bool shown)
{
    if (!sprite) return;
    sprite->setVisible(shown);
    const bool spinning = sprite->getActionByTag(kSpinTag) != nullptr;
    // A repeated show leaves the running action alone instead of adding a second one. One round
    // takes 16 x 0.1 = 1.6 seconds.
    if (shown && !spinning) {
        std::vector<std::string> frames;
        for (int n = 1; n <= kFrames; ++n) frames.push_back(format("Loading_%d.png", n));
        engine::Action* spin =
            engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(frames, kFrameSeconds)));
        spin->setTag(kSpinTag);
        sprite->runAction(spin);
    } else if (!shown && spinning) {
        sprite->stopActionByTag(kSpinTag);
    }
}
