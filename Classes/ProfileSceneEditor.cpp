// The profile editor inside the profile view: name, avatar and country, stored by OK.
#include "GameApplication.h"
#include "GameData.h"
#include "ProfileRules.h"
#include "ProfileScene.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

const char* const kEditPanelPicture = "EditProfile_Panel.png";
const char* const kPhotoBackPicture = "EditProfile_photo_back.png";
const char* const kCountryButtonPicture = "EditProfile_Up_Panel.png";
// The window's centre from the panel's lower left corner. The photo frame, a child of the panel,
// uses it directly; the photo itself lies in the layer and gets it converted.
const engine::Vec2 kWindowInPanel{450.5f, 895};
const engine::Vec2 kScreenCentre{kDesignCentreX, kDesignCentreY};

constexpr float kCountryButtonY = 1107;
constexpr float kFlagScale = 0.8f;
constexpr float kCountryFontSize = 42;
constexpr float kCountryNameLimit = 425;

const engine::Size kCountryListSize{545, 375};
const engine::Vec2 kCountryListPlace{30, 15};
constexpr float kRowFlagX = 125;
constexpr float kRowFlagScale = 0.7f;
constexpr float kRowNameX = 165;
// Names start at 165 and are held to 330, so they end by 495 and leave 50 of the list's 545 for
// the scroll bar.
constexpr float kRowNameLimit = 330;
constexpr float kRowCheckX = 25;

constexpr float kNamePanelY = 690;
constexpr float kNameBoxWidth = 409;
// The box takes this share of the name panel's height: 80 on a panel 100 high.
constexpr float kNameBoxHeightShare = 0.8f;
constexpr float kNameBoxX = 405;
constexpr float kNameFontSize = 42;
const engine::Color3B kNameColour{144, 70, 39};

constexpr float kAvatarCaptionY = 555;
const engine::Size kAvatarListSize{795, 335};
const engine::Vec2 kAvatarListPlace{65, 180};
// Taller than the list that shows it: 475 against 335, so the grid scrolls by 140.
const engine::Size kAvatarGridSize{735, 475};
constexpr int kAvatarsPerRow = 5;
constexpr float kFirstAvatarX = 80;
constexpr float kFirstAvatarY = 400;
constexpr float kAvatarStepX = 150;
constexpr float kAvatarStepY = 160;
constexpr float kAvatarPictureScale = 0.46f;
constexpr uint8_t kLockedOpacity = 200;

constexpr float kOkY = 80;

// The country's index in the list is also the number in its flag's file name: country 3 uses
// MN_Flag_3.png.
std::string flagPicture(int32_t country) { return format("MN_Flag_%d.png", country); }

}  // namespace

// editLayer must exist first. As with the view's mask, editMask holds a reference of its own
// besides the layer's.
engine::ClippingNode* ProfileScene::Mask_Edit_Profile(const std::string& holePicture, const std::string& panelPicture,
                                                      const engine::Vec2& windowPosition,
                                                      const engine::Vec2& maskPosition, bool inverted)
{
    editMask = createWindowMask(holePicture, panelPicture, windowPosition, maskPosition, inverted);
    editLayer->addChild(editMask.get());
    return editMask.get();
}

void ProfileScene::createEditProfilePopup()
{
    editLayer = engine::Layer::create();
    // Scale 0 is what closed means here: isEditorOpen reads this scale, and no separate flag is
    // kept. The editor is built once with the view and afterwards only shown and hidden.
    editLayer->setScale(0);
    addChild(editLayer);
    Mask_Edit_Profile(kPhotoBackPicture, kEditPanelPicture, kWindowInPanel, kScreenCentre, true);

    editPanel = pictureOrEmpty(kEditPanelPicture);
    editPanel->setPosition(kScreenCentre);
    // As in the view, the mask draws the panel and this invisible copy carries the controls and
    // gives their measures.
    editPanel->setOpacity(0);
    editLayer->addChild(editPanel);

    const engine::Size panelSize = editPanel->getContentSize();
    // The panel's centre less half its size is its lower left corner; adding the window's place
    // gives layer coordinates, which the photo and its back need.
    const engine::Vec2 window =
        kScreenCentre + engine::Vec2{-panelSize.width / 2, -panelSize.height / 2} + kWindowInPanel;
    editPhotoBack = pictureOrEmpty(kPhotoBackPicture);
    editPhotoBack->setPosition(window);
    editLayer->addChild(editPhotoBack, -1);
    editAvatarSprite = engine::Sprite::create();
    editAvatarSprite->setPosition(window);
    showPhoto(editAvatarSprite, editPhotoBack, my_info.photo);
    editLayer->addChild(editAvatarSprite, -1);
    engine::Sprite* frame = pictureOrEmpty("EditProfile_photo_frame.png");
    frame->setPosition(kWindowInPanel);
    editPanel->addChild(frame);

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    addCountryButton(menu);
    addNameBox();
    engine::Sprite* caption = pictureOrEmpty("EditProfile_Select_Your_Avatar.png");
    caption->setPosition(panelSize.width / 2, kAvatarCaptionY);
    editPanel->addChild(caption);
    addAvatarGrid();

    okItem = createButton("EditProfile_Ok.png", kOkTag, {panelSize.width / 2, kOkY},
                          [this](engine::Ref* sender) { editProfileMenuAction(sender); });
    menu->addChild(okItem);
    // The menu joins the panel last. The drop-down hangs on one of its buttons and so is drawn
    // over the name box and the avatar grid when open.
    editPanel->addChild(menu);
}

// --- the country button and its drop-down -----------------------------------------------------

void ProfileScene::addCountryButton(engine::Menu* menu)
{
    countryItem =
        createButton(kCountryButtonPicture, kCountryTag, {editPanel->getContentSize().width / 2, kCountryButtonY},
                     [this](engine::Ref* sender) { editProfileMenuAction(sender); });
    // When disabled, the button keeps its usual picture.
    countryItem->setDisabledImage(kCountryButtonPicture);
    menu->addChild(countryItem);

    // Set before the flag, the label and the list below, which all start from it. It holds the
    // choice until OK writes it to my_info, so an unlisted country becomes 0 there even if the
    // player picks nothing.
    selectedCountry = ProfileRules::shownCountry(my_info.country);
    const engine::Size button = countryItem->getContentSize();
    editFlagSprite = pictureOrEmpty(flagPicture(selectedCountry));
    editFlagSprite->setPosition(0.09f * button.width, button.height / 2);
    editFlagSprite->setScale(kFlagScale);
    countryItem->addChild(editFlagSprite);
    countryLabel = createLabel(format("%s", ProfileRules::countryName(selectedCountry).c_str()), kCountryFontSize);
    countryLabel->setTextColor(kPopupTextColour);
    countryLabel->setPosition(0.54f * button.width, button.height / 2);
    fitLabelWidth(countryLabel, kCountryNameLimit);
    countryItem->addChild(countryLabel);
    engine::Sprite* arrow = pictureOrEmpty("EditProfile_Button.png");
    arrow->setPosition(0.94f * button.width, button.height / 2);
    countryItem->addChild(arrow);

    countryPanel = pictureOrEmpty("EditProfile_Country_Panel.png");
    // Anchored by its top edge to the button's top edge, the panel hangs downwards and opens from
    // there.
    countryPanel->setAnchorPoint({0.5f, 1});
    countryPanel->setPosition(button.width / 2, button.height);
    countryPanel->setScale(0);
    // Order -1 draws the panel behind the button's picture, which therefore covers the panel's
    // upper end.
    countryItem->addChild(countryPanel, -1);
    fillCountryList();
}

// Rows are added in country order with nothing between them, so a row's index is the country's
// number. countryListAction and the selection calls rely on this; sorting, filtering or separator
// items would break it.
void ProfileScene::fillCountryList()
{
    countryListView = createList(kCountryListSize, kCountryListPlace, true);
    countryPanel->addChild(countryListView);
    {
        const engine::ListView::LayoutBatch batch(countryListView);
        for (int32_t country = 0; country < ProfileRules::countryCount(); ++country) {
            engine::ImageView* row = engine::ImageView::create(kCountryButtonPicture);
            if (!row) row = engine::ImageView::create();
            // The picture only gives the row its size and touch area. Flag, name and check box are
            // children with their own opacity.
            row->setOpacity(0);
            row->setTouchEnabled(true);
            const float middle = row->getContentSize().height / 2;
            engine::Sprite* flag = pictureOrEmpty(flagPicture(country));
            flag->setPosition(kRowFlagX, middle);
            flag->setScale(kRowFlagScale);
            row->addChild(flag);
            engine::Label* name = createLabel(ProfileRules::countryName(country), kCountryFontSize);
            name->setTextColor(kPopupTextColour);
            name->setAnchorPoint({0, 0.5f});
            name->setPosition(kRowNameX, middle);
            fitLabelWidth(name, kRowNameLimit);
            row->addChild(name);
            // The row takes the tap, so the box only shows the choice.
            if (engine::CheckBox* check =
                    engine::CheckBox::create("EditProfile_Country_Right1.png", "EditProfile_Country_Right.png")) {
                // The tag given with addChild below is how showCountryCheck finds the box again.
                check->setPosition(kRowCheckX, middle);
                check->setTouchEnabled(false);
                row->addChild(check, 0, kCheckBoxTag);
            }
            countryListView->pushBackCustomItem(row);
        }
    }
    // The batch has ended with the block above, so the rows are all in place before one is
    // checked, selected and scrolled to.
    showCountryCheck(countryListView->getItem(selectedCountry), true);
    countryListView->setCurSelectedIndex(selectedCountry);
    countryListView->jumpToItem(selectedCountry);
    // The listener comes last, so presetting the selection can't run countryListAction with its
    // sound and its closing of the panel.
    countryListView->addEventListener(
        [this](engine::Ref* sender, engine::ListView::EventType type) { countryListAction(sender, type); });
}

// A missing row, or one whose check box picture couldn't be loaded, is passed over.
void ProfileScene::showCountryCheck(engine::Widget* item, bool checked)
{
    if (!item) return;
    if (auto* check = item->getChildByTag<engine::CheckBox>(kCheckBoxTag)) check->setSelected(checked);
}

void ProfileScene::countryListAction(engine::Ref* /*sender*/, engine::ListView::EventType type)
{
    // A tap also reports its start; acting only on its end makes one choice of each tap.
    if (type != engine::ListView::EventType::SelectedItemEnd) return;
    const int chosen = countryListView->getCurSelectedIndex();
    if (chosen < 0 || chosen >= ProfileRules::countryCount()) return;
    playTapSound();
    // The old row is cleared before the new one is checked. When the player taps the country
    // already chosen, both are the same row, and the other order would leave it unchecked.
    showCountryCheck(countryListView->getItem(selectedCountry), false);
    showCountryCheck(countryListView->getItem(chosen), true);
    // Only the editor's state changes here; my_info.country waits for OK.
    selectedCountry = chosen;
    editFlagSprite->setPicture(flagPicture(selectedCountry));
    countryLabel->setString(ProfileRules::countryName(selectedCountry));
    // The fit depends on the text, so each new name has to be fitted again.
    fitLabelWidth(countryLabel, kCountryNameLimit);
    countryPanel->setScale(0);
}

// --- the name box --------------------------------------------------------------------------------

void ProfileScene::addNameBox()
{
    engine::Sprite* namePanel = pictureOrEmpty("EditProfile_name_panel.png");
    namePanel->setPosition(editPanel->getContentSize().width / 2, kNamePanelY);
    editPanel->addChild(namePanel);
    const float height = namePanel->getContentSize().height;
    // The box is created without the player's name; displayEditProfilePopup fills it at each
    // opening.
    nameEditBox =
        createTextBox({kNameBoxWidth, kNameBoxHeightShare * height}, static_cast<int>(ProfileRules::kNameLength),
                      kNameFontSize, kNameColour, engine::TextHAlignment::Left);
    nameEditBox->setPosition(kNameBoxX, height / 2);
    namePanel->addChild(nameEditBox);
}

// --- the avatar grid ---------------------------------------------------------------------------

void ProfileScene::addAvatarGrid()
{
    // The list gets a single item, a layout holding the whole grid, so the buttons scroll together
    // and keep their places within it.
    engine::ListView* grid = createList(kAvatarListSize, kAvatarListPlace, true);
    editPanel->addChild(grid);
    engine::Layout* avatars = engine::Layout::create();
    avatars->setContentSize(kAvatarGridSize);
    for (int avatar = 1; avatar <= ProfileRules::kAvatarCount; ++avatar) {
        engine::Button* button = engine::Button::create("Avtar_Frem_Back.png");
        if (!button) button = engine::Button::create("");
        const int column = (avatar - 1) % kAvatarsPerRow;
        const int line = (avatar - 1) / kAvatarsPerRow;
        button->setPosition(kFirstAvatarX + kAvatarStepX * static_cast<float>(column),
                            kFirstAvatarY - kAvatarStepY * static_cast<float>(line));
        // The tag is the avatar's number, from which mainAvtarAction makes the picture's name.
        button->setTag(avatar);
        button->setPressedActionEnabled(false);
        button->setZoomScale(0);
        button->addTouchEventListener(
            [this](engine::Ref* sender, engine::Widget::TouchEventType type) { mainAvtarAction(sender, type); });
        engine::Sprite* picture = pictureOrEmpty(format("Avtar_%d.png", avatar));
        const engine::Size& size = button->getContentSize();
        picture->setPosition(size.width / 2, size.height / 2);
        picture->setScale(kAvatarPictureScale);
        button->addChild(picture);

        // The level is read once, while the grid is built. A locked avatar takes no touch and is
        // dimmed; the button and its picture each get the opacity set.
        const bool available = ProfileRules::isAvatarAvailable(my_info.level_no, avatar);
        const uint8_t opacity = available ? 255 : kLockedOpacity;
        button->setTouchEnabled(available);
        button->setOpacity(opacity);
        picture->setOpacity(opacity);
        avatars->addChild(button);
        // Pushed in ascending order, so avatar n is element n - 1, as getAvatarButton expects.
        avatarButtons.push_back(button);
    }
    grid->pushBackCustomItem(avatars);
}

engine::Button* ProfileScene::getAvatarButton(int avatar) const
{
    // The lower bound needs its own test: 0 would pass the size test and then index before the
    // first element. Avatar 15 reads element 14.
    if (avatar < 1 || static_cast<size_t>(avatar) > avatarButtons.size()) return nullptr;
    return avatarButtons[static_cast<size_t>(avatar - 1)];
}

void ProfileScene::mainAvtarAction(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    // Only a finished touch counts; the beginning, moves and a cancelled touch change nothing.
    if (!button || !isEditorOpen() || type != engine::Widget::TouchEventType::Ended) return;
    playTapSound();
    const std::string picture = format("Avtar_%d.png", button->getTag());
    std::string photo = GameApplication::getPhotoTextFromImage(picture);
    if (photo.empty()) {
        // Without the file there is nothing to store: the photo the player has stays.
        engine::log("Avatar %s has no picture file", picture.c_str());
        return;
    }
    // The choice is held here until OK. The local string has been moved from, so the preview below
    // reads the member.
    pendingPhoto = std::move(photo);
    showPhoto(editAvatarSprite, editPhotoBack, pendingPhoto);
}

// --- opening and OK ----------------------------------------------------------------------------

void ProfileScene::displayEditProfilePopup()
{
    // The name is read afresh from my_info at each opening, while the photo and country shown are
    // those the editor last held.
    nameEditBox->setText(ProfileRules::editableName(my_info.name));
    // The view is scaled away rather than removed, so its labels and sprites are still there for
    // closeEditProfilePopup to update.
    viewLayer->setScale(0);
    editLayer->setScale(1);
}

void ProfileScene::editProfileMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || !isEditorOpen() || isFeedbackOpen()) return;
    if (button->getTag() == kCountryTag) {
        playTapSound();
        // Comparing with 0 exactly works because the panel's scale is only ever set to 0 or 1.
        const bool closed = countryPanel->getScale() == 0;
        // Before the list appears it scrolls back to the chosen row, wherever the player had left
        // it.
        if (closed) countryListView->jumpToItem(countryListView->getCurSelectedIndex());
        countryPanel->setScale(closed ? 1 : 0);
        return;
    }
    if (button->getTag() != kOkTag) return;
    buttonClickAction(button);
    closeEditProfilePopup();
}

// Carries the edits from the editor into my_info and the view, then shows the view again. Apart
// from the name, it needs no reading of controls: selectedCountry and pendingPhoto already hold
// the choices.
void ProfileScene::closeEditProfilePopup()
{
    // Editing ends first, so the text is read after the typing is over.
    nameEditBox->endEditing();
    // Typed text may hold broken bytes; what is stored and uploaded is whole characters.
    my_info.name = ProfileRules::editableName(nameEditBox->getText());
    nameLabel->setString(my_info.name);
    // Empty means no avatar was picked, and the photo the player has is kept.
    if (!pendingPhoto.empty()) {
        my_info.photo = pendingPhoto;
        showPhoto(avatarSprite, photoBack, my_info.photo);
    }
    my_info.country = selectedCountry;
    flagSprite->setPicture(flagPicture(my_info.country));
    // With the editor's scale back at 0, isEditorOpen turns false and the view's buttons respond
    // again.
    editLayer->setScale(0);
    viewLayer->setScale(1);
    // Called last, when my_info holds the new name, photo and country together.
    GameApplication::updateUserData();
}
