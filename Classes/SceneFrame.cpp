/*
 * Common behaviour for the game's screens: input listeners, the tap lock and pulse, scaling from
 * the 1080 by 1920 design, and factories for bars, buttons, labels, text boxes and backgrounds. A
 * tap goes through tappedNode and then buttonClickAction; both look at the button's running
 * actions, so the pulse itself is the lock and no separate flag is kept. Touches are converted to
 * layer space, and the began handler stores the result in touchLocation. Sizes come from the
 * global screenSize, while tall screens get extra vertical scales whenever isiPhoneX is set, so
 * both must hold their values before a screen is built.
 */
#include "SceneFrame.h"

#include "GameData.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"

namespace {

// Time for one direction. The whole pulse lasts 0.4 s, and for that long isButtonBusy turns
// further taps away.
constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseGrowth = 0.1f;
// Alpha out of 255, so the shade covers about 78 % of the picture beneath it.
constexpr uint8_t kSpiderScreenShade = 200;

// A square screen counts as portrait.
bool isLandscape() { return screenSize.width > screenSize.height; }

// Background height factor on tall screens.
float tallBackgroundScaleY() { return (screenSize.width / 1080 + screenSize.height / 1920) / 2 * iPhoneX_BG_Scale; }

}  // namespace

bool SceneFrame::init()
{
    // When the base layer fails, no listener is registered and the false reaches createLayer
    // through the derived init.
    if (!engine::Layer::init()) return false;

    // The lambdas call virtual handlers, so a derived screen only overrides onTouches* or
    // onKeyReleased and registers nothing itself. They hold a bare `this`, so they must not run
    // after the layer is gone.
    auto touches = std::make_shared<engine::AllTouchesListener>();
    touches->onBegan = [this](const std::vector<engine::Touch>& t) { onTouchesBegan(t); };
    touches->onMoved = [this](const std::vector<engine::Touch>& t) { onTouchesMoved(t); };
    touches->onEnded = [this](const std::vector<engine::Touch>& t) { onTouchesEnded(t); };
    addTouchListener(touches);

    auto keys = std::make_shared<engine::KeyListener>();
    keys->onKeyReleased = [this](int keyCode) { onKeyReleased(keyCode); };
    addKeyListener(keys);
    return true;
}

// With several touches in one event the last one counts. An empty event gives back the stored
// location, so onTouchesBegan then leaves touchLocation as it was.
engine::Vec2 SceneFrame::toLayerSpace(const std::vector<engine::Touch>& touches) const
{
    if (touches.empty()) return touchLocation;
    return convertToNodeSpace(touches.back().getLocation());
}

void SceneFrame::onTouchesBegan(const std::vector<engine::Touch>& touches) { touchLocation = toLayerSpace(touches); }

void SceneFrame::onTouchesMoved(const std::vector<engine::Touch>& touches) { toLayerSpace(touches); }

void SceneFrame::onTouchesEnded(const std::vector<engine::Touch>& touches) { toLayerSpace(touches); }

void SceneFrame::onKeyReleased(int keyCode) { engine::log("Key with keycode %d released", keyCode); }

// Every running action counts, not just the pulse: a button with an endless animation would never
// accept a tap. A null button is not busy.
bool SceneFrame::isButtonBusy(const engine::Node* button) { return button && button->getNumberOfRunningActions() > 0; }

// The cast gives null for a null sender as well as for one that is no node, so callers need a
// single check.
engine::Node* SceneFrame::tappedNode(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node && !isButtonBusy(node) ? node : nullptr;
}

void SceneFrame::playTapSound() { audio::AudioEngine::get().playEffect("tap_button.mp3", false, 1.0f, 0.0f, 1.0f); }

void SceneFrame::buttonClickAction(engine::Node* button)
{
    if (!button || isButtonBusy(button)) return;
    playTapSound();
    // The resting scales, reliable because a busy button has already returned above. Read in the
    // middle of a pulse, they would make the button settle at a wrong size. Each axis grows by its
    // own tenth: 0.8 goes to 0.88 and back, and a mirrored -1 goes to -1.1 and stays mirrored.
    const float sx = button->getScaleX();
    const float sy = button->getScaleY();
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, sx + sx * kPulseGrowth, sy + sy * kPulseGrowth),
                                 engine::ScaleTo::create(kPulseSeconds, sx, sy)));
}

// A portrait screen 2160 wide gives 2; a landscape screen 1920 wide gives 1.
float SceneFrame::screenScaleX() { return screenSize.width / (isLandscape() ? 1920.0f : 1080.0f); }

float SceneFrame::screenScaleY() { return screenSize.height / (isLandscape() ? 1080.0f : 1920.0f); }

void SceneFrame::applyScreenScale(engine::Node* node) { node->setScale(screenScaleX(), screenScaleY()); }

void SceneFrame::fitLabelWidth(engine::Label* label, float limit)
{
    const float width = label->getContentSize().width;
    // A width of 500 with a limit of 400 gives 0.8. Writing 1 in the other case undoes an earlier
    // shrink when the label now holds a shorter text.
    label->setScale(width > limit ? limit / width : 1.0f);
}

void SceneFrame::fitLabelWidthOrHeight(engine::Label* label, float widthLimit, float heightLimit)
{
    const engine::Size& size = label->getContentSize();
    // The height is looked at only when the width fits. A 300 by 100 label with limits 150 and 80
    // gets 0.5 from its width, which brings the height to 50.
    if (size.width > widthLimit)
        label->setScale(widthLimit / size.width);
    else if (size.height > heightLimit)
        label->setScale(heightLimit / size.height);
    else
        label->setScale(1.0f);
}

engine::ProgressTimer* SceneFrame::addProgressBar(engine::Node* back, engine::Sprite* front)
{
    engine::ProgressTimer* bar = engine::ProgressTimer::create(front ? front : engine::Sprite::create());
    bar->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint's x of 0 pins the left edge, and the change rate below lets only the width
    // follow the percentage; together they make the bar fill from left to right.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    const engine::Size& backSize = back->getContentSize();
    bar->setPosition(backSize.width / 2, backSize.height / 2);
    back->addChild(bar);
    return bar;
}

engine::MenuItemImage* SceneFrame::createButton(const std::string& picture, int tag, const engine::Vec2& place,
                                                const engine::MenuCallback& onTap)
{
    engine::MenuItemImage* button = engine::MenuItemImage::create(picture, picture, onTap);
    if (!button) button = engine::MenuItemImage::create("", "", onTap);
    button->setTag(tag);
    button->setPosition(place);
    return button;
}

engine::Label* SceneFrame::createLabel(const std::string& text, float fontSize)
{
    return engine::Label::createWithTTF(text, "ARLRDBD.TTF", fontSize);
}

engine::EditBox* SceneFrame::createTextBox(const engine::Size& size, int maxCharacters, float fontSize,
                                           const engine::Color3B& colour, engine::TextHAlignment alignment)
{
    engine::EditBox* box = engine::EditBox::create(size);
    box->setMaxLength(maxCharacters);
    box->setInputMode(engine::EditBox::InputMode::SingleLine);
    box->setReturnType(engine::EditBox::ReturnType::Done);
    box->setFont("ARLRDBD.TTF", fontSize);
    box->setFontColor(colour);
    box->setTextHorizontalAlignment(alignment);
    return box;
}

// The list only grows: each reference is held until the layer is destroyed. A null button is
// ignored.
void SceneFrame::retainButton(engine::Node* button)
{
    if (button) retainedButtons.emplace_back(button);
}

void SceneFrame::applyTallScreenLayout()
{
    if (isiPhoneX) setScaleY(iPhoneX_Scale);
}

engine::Sprite* SceneFrame::addFullScreenBackground(const std::string& picture)
{
    engine::Sprite* background = engine::Sprite::create(picture);
    if (!background) return nullptr;
    background->setPosition(kDesignCentreX, kDesignCentreY);
    // The factor averages the two screen ratios before applying iPhoneX_BG_Scale: 1125 by 2436
    // gives (1.042 + 1.269) / 2, about 1.155 times that scale. addViewBackground uses
    // iPhoneX_BG_Scale alone.
    if (isiPhoneX) background->setScaleY(tallBackgroundScaleY());
    addChild(background);
    return background;
}

void SceneFrame::addShadedSpiderScreenBackground()
{
    isMoveCurrentSpider = false;
    isGiftCurrentSpider = false;
    applyTallScreenLayout();
    addFullScreenBackground("Menu_BG.png");
    // Added after the picture so that it lies over it, and added even when the picture is missing.
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, kSpiderScreenShade}, kDesignWidth, kDesignHeight));
}

engine::Node* SceneFrame::addViewBackground(uint8_t opacity)
{
    engine::LayerColor* background = engine::LayerColor::create(engine::Color4B{0, 0, 0, opacity}, 1080, 1920);
    if (isiPhoneX) background->setScaleY(iPhoneX_BG_Scale);
    addChild(background);
    return background;
}

SceneFrame::ScreenParticles SceneFrame::addScreenParticles()
{
    // Either system may stay null when its file does not load, so callers check each one before
    // using it.
    ScreenParticles particles;
    particles.complete = engine::ParticleSystem::create("Complete_Particle.plist");
    particles.yellowBlast = engine::ParticleSystem::create("YellowBlast.plist");
    if (particles.complete) addChild(particles.complete, 51);
    if (particles.yellowBlast) addChild(particles.yellowBlast, 500);
    return particles;
}
