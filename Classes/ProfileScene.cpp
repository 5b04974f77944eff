/*
 * Builds the profile view from my_info and handles its buttons and the feedback popup. init lays
 * down the view, then the hidden editor, then the popup. The visible panel is a mask with a window
 * cut out of it; a second copy at opacity 0 carries the labels, the list and the buttons, while
 * the avatar lies behind the window. The texts show my_info as it stands while the view is built;
 * the editor's OK later refreshes the name, avatar and flag. Taps reach mainMenuAction, which
 * picks the action by tag and ignores them while the editor or the popup is open.
 */
#include "ProfileScene.h"

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "ProfileRules.h"
#include "TextFormat.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include <tuple>

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
const char* const kPanelPicture = "Profile_Panel.png";
const char* const kPhotoBackPicture = "EditProfile_photo_back.png";
// The window's centre, measured from the panel's lower left corner. The mask takes it as it is;
// the photo is a child of the layer and needs the panel's corner added.
const engine::Vec2 kWindowInPanel{167, 1318};
const engine::Vec2 kScreenCentre{kDesignCentreX, kDesignCentreY};
// Hole pixels count as part of the window only above this alpha, so the transparent surroundings
// of the hole picture cut nothing out of the panel.
constexpr float kMaskAlphaThreshold = 0.05f;

const engine::Vec2 kLeftMiddle{0, 0.5f};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr float kNameFontSize = 56;
constexpr float kNameLimit = 590;
constexpr float kRecordFontSize = 42;
constexpr float kFightFontSize = 32;
constexpr float kFieldLimit = 280;
constexpr float kFlagScale = 0.8f;

const engine::Vec2 kListPlace{40, 257};
const engine::Size kListSize{820, 575};
// Equal to the width of kListSize, so a row fills the list from edge to edge; change both
// together.
constexpr float kRowWidth = 820;
constexpr float kRowPadding = 40;
constexpr float kTimeInset = 5;
constexpr float kTimeRise = 0.6f;
constexpr float kTimeFontSize = 28;
constexpr float kDescriptionFontSize = 32;
// Descriptions wrap at this width. Centred in a row of 820 they keep 30 free on each side.
constexpr float kDescriptionWidth = 760;
constexpr engine::Color4B kDescriptionColour{85, 21, 7, 255};
constexpr float kScrollBarWidth = 20;
const engine::Color3B kScrollBarColour{0, 255, 0};

constexpr float kFeedbackFontSize = 46;
const engine::Vec2 kFeedbackTextPlace{232, 280};
constexpr float kFeedbackTextLimit = 550;
constexpr float kFeedbackBackY = 140;

// Holds only for an unscaled sprite anchored in its middle. One of 900 by 1600 at (540, 960) gives
// (90, 160).
engine::Vec2 lowerLeftOf(const engine::Sprite* centred)
{
    const engine::Size& size = centred->getContentSize();
    return {centred->getPositionX() - size.width / 2, centred->getPositionY() - size.height / 2};
}

}  // namespace

bool ProfileScene::init()
{
    // A failed frame ends the build here, before any layer or popup exists.
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    createViewProfilePopup();
    createEditProfilePopup();
    createFeedbackPopup();
    addScreenParticles();
    return true;
}

// Callers use the result without a null test. An empty sprite has size 0, so whatever is placed by
// its size gathers at its origin.
engine::Sprite* ProfileScene::pictureOrEmpty(const std::string& picture)
{
    if (engine::Sprite* sprite = engine::Sprite::create(picture)) return sprite;
    return engine::Sprite::create();
}

// The list's lower left corner sits at place in the parent's coordinates. The caller has to add
// the list to that parent.
engine::ListView* ProfileScene::createList(const engine::Size& size, const engine::Vec2& place, bool showsScrollBar)
{
    engine::ListView* list = engine::ListView::create();
    list->setDirection(engine::ListView::Direction::Vertical);
    list->setContentSize(size);
    list->setAnchorPoint({0, 0});
    list->setPosition(place);
    list->setTouchEnabled(true);
    list->setBounceEnabled(false);
    list->setClippingEnabled(true);
    list->setSwallowTouches(true);
    if (showsScrollBar) {
        list->setScrollBarColor(kScrollBarColour);
        list->setScrollBarWidth(kScrollBarWidth);
        list->setScrollBarOpacity(255);
        list->setScrollBarAutoHideEnabled(false);
    } else {
        list->setScrollBarWidth(0);
        list->setScrollBarOpacity(0);
    }
    return list;
}

// --- the avatar window -----------------------------------------------------------------------

engine::ClippingNode* ProfileScene::createWindowMask(const std::string& holePicture, const std::string& panelPicture,
                                                     const engine::Vec2& windowPosition,
                                                     const engine::Vec2& maskPosition, bool inverted)
{
    // One panel sprite serves twice, as the stencil of the outer node and as the picture the inner
    // node draws, so the two can't drift apart. Its anchor at (0, 0) lets windowPosition be given
    // in panel coordinates.
    engine::Sprite* panel = pictureOrEmpty(panelPicture);
    panel->setAnchorPoint({0, 0});
    engine::ClippingNode* mask = engine::ClippingNode::create(panel);
    // The anchor is a share of the content size. Without a size the panel's corner, not its
    // middle, would land on maskPosition.
    mask->setContentSize(panel->getContentSize());
    mask->setAnchorPoint({0.5f, 0.5f});
    mask->setPosition(maskPosition);

    engine::Node* window = engine::Node::create();
    engine::Sprite* hole = pictureOrEmpty(holePicture);
    hole->setPosition(windowPosition);
    window->addChild(hole);
    engine::ClippingNode* cutOut = engine::ClippingNode::create(window);
    // Inverted, the panel is drawn where the hole picture is not. With false only the part under
    // the hole picture would be drawn.
    cutOut->setInverted(inverted);
    cutOut->setAlphaThreshold(kMaskAlphaThreshold);
    cutOut->addChild(panel);
    mask->addChild(cutOut);
    return mask;
}

// viewLayer must exist before this call. viewMask holds its own reference besides the layer's; a
// second call would add another mask and leave viewMask on the newer one.
engine::ClippingNode* ProfileScene::Mask_View_Profile(const std::string& holePicture, const std::string& panelPicture,
                                                      const engine::Vec2& windowPosition,
                                                      const engine::Vec2& maskPosition, bool inverted)
{
    viewMask = createWindowMask(holePicture, panelPicture, windowPosition, maskPosition, inverted);
    viewLayer->addChild(viewMask.get());
    return viewMask.get();
}

void ProfileScene::showPhoto(engine::Sprite* sprite, engine::Sprite* back, const std::string& photo)
{
    if (engine::TexturePtr texture = GameApplication::getPhotoTextureFromString(photo)) {
        sprite->setTexture(texture);
        // The size has to follow the new texture, because the scale below is worked out from it.
        sprite->setContentSize({static_cast<float>(texture->width), static_cast<float>(texture->height)});
    } else {
        // A photo that is no picture shows the default avatar rather than nothing.
        sprite->setPicture("Avtar_0.png");
    }
    // Width and height are scaled separately, so the photo fills back exactly, even if that
    // stretches it: 128 by 256 over 256 by 256 gives scales 2 and 1. A picture without a size
    // keeps its former scale, which avoids a division by zero.
    const engine::Size& size = sprite->getContentSize();
    const engine::Size& cover = back->getContentSize();
    if (size.width > 0 && size.height > 0) sprite->setScale(cover.width / size.width, cover.height / size.height);
}

// --- the view --------------------------------------------------------------------------------

void ProfileScene::createViewProfilePopup()
{
    viewLayer = engine::Layer::create();
    addChild(viewLayer);
    Mask_View_Profile(kPhotoBackPicture, kPanelPicture, kWindowInPanel, kScreenCentre, true);

    viewPanel = pictureOrEmpty(kPanelPicture);
    viewPanel->setPosition(kScreenCentre);
    // The mask already draws the panel, so this copy is invisible and serves as parent and measure
    // for the contents. They stay visible only as long as the opacity isn't passed down to
    // children.
    viewPanel->setOpacity(0);
    viewLayer->addChild(viewPanel);

    const engine::Vec2 window = lowerLeftOf(viewPanel) + kWindowInPanel;
    photoBack = pictureOrEmpty(kPhotoBackPicture);
    photoBack->setPosition(window);
    // Order -1 puts the back and the avatar behind the mask, where only the window shows them. The
    // back is added first and so lies under the avatar.
    viewLayer->addChild(photoBack, -1);
    avatarSprite = engine::Sprite::create();
    avatarSprite->setPosition(window);
    showPhoto(avatarSprite, photoBack, my_info.photo);
    viewLayer->addChild(avatarSprite, -1);

    addViewTexts();
    fillAchievementsList();
    addViewButtons();
}

// Needs viewPanel. place is the middle of the label's left edge, so texts of different length
// start at the same x; the width is fitted once text and font are set.
engine::Label* ProfileScene::addPanelLabel(const std::string& text, const engine::Vec2& place, float fontSize,
                                           const engine::Color4B& colour, float widthLimit)
{
    engine::Label* label = createLabel(text, fontSize);
    label->setTextColor(colour);
    label->setAnchorPoint(kLeftMiddle);
    label->setPosition(place);
    fitLabelWidth(label, widthLimit);
    viewPanel->addChild(label);
    return label;
}

void ProfileScene::addViewTexts()
{
    const float w = viewPanel->getContentSize().width;
    nameLabel =
        addPanelLabel(format("%s", my_info.name.c_str()), {w / 2, 1559}, kNameFontSize, kPopupTextColour, kNameLimit);
    // addPanelLabel anchors at the left, but the name is placed at half the panel's width, so its
    // anchor moves to the middle to centre it.
    nameLabel->setAnchorPoint({0.5f, 0.5f});

    engine::Sprite* upperCaption = pictureOrEmpty("Profile_Text_Up.png");
    upperCaption->setAnchorPoint(kLeftMiddle);
    upperCaption->setPosition(335, 1291);
    viewPanel->addChild(upperCaption);
    engine::Sprite* lowerCaption = pictureOrEmpty("Profile_Text_02.png");
    lowerCaption->setAnchorPoint(kLeftMiddle);
    lowerCaption->setPosition(57, 1051);
    viewPanel->addChild(lowerCaption);

    flagSprite = pictureOrEmpty(format("MN_Flag_%d.png", ProfileRules::shownCountry(my_info.country)));
    flagSprite->setPosition(375, 1429);
    flagSprite->setScale(kFlagScale);
    viewPanel->addChild(flagSprite);

    // At least two digits are shown: level 7 reads 07, level 12 stays 12 and level 123 keeps all
    // three. The rank is written the same way.
    levelLabel =
        addPanelLabel(format("%.2d", my_info.level_no), {560, 1368}, kRecordFontSize, kPopupTextColour, kFieldLimit);
    friendCodeLabel = addPanelLabel(format("%s", my_info.unique_id.c_str()), {560, 1268}, kRecordFontSize,
                                    kPopupTextColour, kFieldLimit);
    rankLabel =
        addPanelLabel(format("%.2d", my_info.rank), {560, 1211}, kRecordFontSize, kPopupTextColour, kFieldLimit);
    addExperienceBar();
    fightsLabel = addPanelLabel(format("%d of %d", my_info.win_fights, my_info.total_fights), {240, 1066},
                                kFightFontSize, kWhite, kFieldLimit);
    // The percent sign goes in as an argument, since alone in the format it would start a
    // conversion. With 2 wins in 3 fights the label reads 66%.
    winRateLabel = addPanelLabel(format("%d%s", ProfileRules::winRate(my_info.win_fights, my_info.total_fights), "%"),
                                 {313, 1024}, kFightFontSize, kWhite, kFieldLimit);
    speciesLabel = addPanelLabel(format("%d of %d", my_info.owned_spider_species, my_info.total_spider_species),
                                 {412, 988}, kFightFontSize, kWhite, kFieldLimit);
}

void ProfileScene::addExperienceBar()
{
    experienceBarBack = pictureOrEmpty("Profile_Progress_Back.png");
    experienceBarBack->setAnchorPoint(kLeftMiddle);
    experienceBarBack->setPosition(560, 1316);
    viewPanel->addChild(experienceBarBack);
    experienceBar = addProgressBar(experienceBarBack, engine::Sprite::create("Profile_Progress_Front.png"));
    // The fill is worked out once, while the view is built.
    experienceBar->setPercentage(ProfileRules::experiencePercent());
}

void ProfileScene::fillAchievementsList()
{
    achievementsList = createList(kListSize, kListPlace, false);
    viewPanel->addChild(achievementsList);

    const engine::ListView::LayoutBatch batch(achievementsList);
    // Runs from the last entry to the first, so the newest comes on top. The test comes before the
    // decrement takes effect in the body: with 3 entries index is 2, 1, 0, and with none the
    // unsigned index never gets used.
    for (size_t index = achievementsData_var.size(); index-- > 0;) {
        achievementsList->pushBackCustomItem(createAchievementRow(index));
        engine::ImageView* line = engine::ImageView::create("Profile_Box_line.png");
        // An empty item stands in for a missing line picture, so rows and lines keep alternating
        // in the list.
        achievementsList->pushBackCustomItem(line ? line : engine::ImageView::create());
    }
}

engine::Widget* ProfileScene::createAchievementRow(size_t index)
{
    const AchievementsData& achievement = achievementsData_var[index];
    engine::Label* time = createLabel(format("%s", achievement.time.c_str()), kTimeFontSize);
    time->setTextColor(kPopupTextColour);
    time->setAnchorPoint({1, 0.5f});
    time->setAlignment(engine::TextHAlignment::Right);
    engine::Label* description =
        createLabel(ProfileRules::achievementText(achievement.description), kDescriptionFontSize);
    description->setTextColor(kDescriptionColour);
    description->setWidth(kDescriptionWidth);

    const float timeHeight = time->getContentSize().height;
    // The row grows with its wrapped description. With a description 80 high and a time 30 high it
    // is 150: the description covers 35 to 115 and the time, centred at 132, covers 117 to 147.
    const float height = description->getContentSize().height + timeHeight + kRowPadding;
    engine::Layout* row = engine::Layout::create();
    // The picture depends on the index in the data, not on the place in the list, so an
    // achievement keeps its background when newer ones are appended.
    if (!row->setBackGroundImage(index % 2 == 1 ? "Profile_Box_1.png" : "Profile_Box_2.png"))
        engine::log("Achievement row %zu has no background picture", index);
    row->setContentSize({kRowWidth, height});
    description->setPosition(kRowWidth / 2, height / 2);
    time->setPosition(kRowWidth - kTimeInset, height - kTimeRise * timeHeight);
    row->addChild(description);
    row->addChild(time);
    return row;
}

void ProfileScene::addViewButtons()
{
    const float w = viewPanel->getContentSize().width;
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { mainMenuAction(sender); };
    viewMenu = engine::Menu::create();
    viewMenu->setPosition(0, 0);
    // The x places are shares of the panel's width: on a panel 1000 wide the upper two stand at
    // 290 and 710, evenly about the middle, with Mail at 500 below them.
    for (const auto& [picture, tag, place] :
         {std::tuple{"Profile_Edit.png", kEditTag, engine::Vec2{0.29f * w, 190}},
          std::tuple{"Profile_Feedback.png", kFeedbackTag, engine::Vec2{0.71f * w, 190}},
          std::tuple{"Profile_Mail.png", kMailTag, engine::Vec2{0.5f * w, 65}}}) {
        engine::MenuItemImage* button = createButton(picture, tag, place, onTap);
        viewMenu->addChild(button);
        // Kept so that getViewButton can find a button by its tag.
        viewMenuItems.emplace_back(button);
    }
    viewPanel->addChild(viewMenu);
}

engine::MenuItemImage* ProfileScene::getViewButton(int tag) const
{
    for (const auto& button : viewMenuItems)
        if (button->getTag() == tag) return button.get();
    return nullptr;
}

void ProfileScene::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    // These tests come before buttonClickAction, so an ignored tap has no effect at all.
    if (!button || isEditorOpen() || isFeedbackOpen()) return;
    buttonClickAction(button);
    switch (button->getTag()) {
    case kEditTag:
        displayEditProfilePopup();
        break;
    case kFeedbackTag:
        displayFeedbackPopup();
        break;
    case kMailTag:
        openSupportMailSoon();
        break;
    default:
        break;
    }
}

void ProfileScene::openSupportMailSoon()
{
    // A timer of the view: it goes with the view when the close button removes it, and a second
    // tap before it fires replaces it rather than sending twice.
    scheduleOnce([](float) { CommanBridge::openSupportMail(); }, kMailDelaySeconds, "supportMail");
}

// --- the feedback popup ----------------------------------------------------------------------

void ProfileScene::createFeedbackPopup()
{
    // Without its picture the popup is left out and the rest of the view still gets built;
    // feedbackLabel and feedbackBackItem then stay null.
    if (!feedback.build(this, "Feedback_Popup.png")) {
        engine::log("Profile feedback popup has no panel picture");
        return;
    }
    feedback.locksPanelOf(this);
    engine::Sprite* panel = feedback.panel();
    feedbackLabel = createLabel(format("%s", engine::Settings::get().supportAddress.c_str()), kFeedbackFontSize);
    feedbackLabel->setTextColor(kPopupTextColour);
    feedbackLabel->setAnchorPoint(kLeftMiddle);
    feedbackLabel->setPosition(kFeedbackTextPlace);
    fitLabelWidth(feedbackLabel, kFeedbackTextLimit);
    panel->addChild(feedbackLabel);

    // Tag 1 is also kEditTag, which does no harm: this button reports to feedbackMenuAction, and
    // that handler doesn't read tags.
    feedbackBackItem = createButton("Feedback_Back.png", 1, {panel->getContentSize().width / 2, kFeedbackBackY},
                                    [this](engine::Ref* sender) { feedbackMenuAction(sender); });
    engine::Menu* menu = engine::Menu::create(feedbackBackItem);
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void ProfileScene::displayFeedbackPopup() { feedback.showAtOnce(); }

void ProfileScene::closeFeedbackPopup() { feedback.hide(true); }

void ProfileScene::feedbackMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    // A tap that arrives when the popup isn't showing is dropped, so it can't start another hide.
    if (!button || !isFeedbackOpen()) return;
    buttonClickAction(button);
    closeFeedbackPopup();
}
