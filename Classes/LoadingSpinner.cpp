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

}  // namespace

void LoadingSpinner::build(engine::Node* host)
{
    sprite = engine::Sprite::create("Loading_1.png");
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setPosition(kDesignCentreX, kDesignCentreY);
    SceneFrame::applyScreenScale(sprite);
    sprite->setVisible(false);
    std::vector<std::string> frames;
    for (int n = 1; n <= kFrames; ++n) frames.push_back(format("Loading_%d.png", n));
    sprite->runAction(
        engine::RepeatForever::create(engine::Animate::create(engine::Animation::create(frames, kFrameSeconds))));
    host->addChild(sprite, kZOrder);
}

void LoadingSpinner::setShown(bool shown)
{
    if (sprite) sprite->setVisible(shown);
}
