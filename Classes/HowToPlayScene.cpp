/*
 * Builds a static page: a back panel hung from the top of the design area and, added after it, a
 * list filled with the numbered instruction pictures.
 */
#include "HowToPlayScene.h"

#include "GameNumbers.h"
#include "TextFormat.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Widget.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 0;
const engine::Size kListSize{1010, 1612};
const engine::Vec2 kListPlace{540, 139};
constexpr float kEndGap = 30;
constexpr float kPageGap = 20;
const engine::Color3B kScrollBarColour{0, 255, 0};

}  // namespace

bool HowToPlayScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    addScreenParticles();
    return true;
}

void HowToPlayScene::createMainMenu()
{
    if (engine::Sprite* backPanel = engine::Sprite::create("HowToPlay_Back_Panel.png")) {
        applyScreenScale(backPanel);
        backPanel->setAnchorPoint({0.5f, 1.0f});
        backPanel->setPosition(kDesignCentreX, kDesignHeight);
        addChild(backPanel);
    }

    pageList = engine::ListView::create();
    pageList->setDirection(engine::ListView::Direction::Vertical);
    pageList->setTouchEnabled(true);
    pageList->setBounceEnabled(false);
    pageList->setContentSize(kListSize);
    pageList->setClippingEnabled(true);
    // Anchored at the middle of its bottom edge, the list spans x from 540 - 505 = 35 to 1045 and
    // y from 139 to 139 + 1612 = 1751.
    pageList->setAnchorPoint({0.5f, 0.0f});
    pageList->setPosition(kListPlace);
    pageList->setSwallowTouches(true);
    pageList->setScrollBarWidth(0);
    pageList->setScrollBarOpacity(0);
    pageList->setScrollBarColor(kScrollBarColour);
    pageList->setScrollBarAutoHideTime(-1);
    // With all four pages present the gaps are 30 above, 3 x 20 between and 30 below, 120 in all.
    pageList->setTopPadding(kEndGap);
    pageList->setBottomPadding(kEndGap);
    pageList->setItemsMargin(kPageGap);
    addChild(pageList);

    for (int page = 1; page <= kPageCount; ++page) {
        engine::ImageView* picture = engine::ImageView::create(format("HowToPlay_Info_%d.png", page));
        // A picture that cannot be created is left out, and the later pages close up.
        if (!picture) continue;
        // Drags over a page scroll the list.
        picture->setTouchEnabled(false);
        pageList->pushBackCustomItem(picture);
    }
}
