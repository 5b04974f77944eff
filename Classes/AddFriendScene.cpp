/*
 * Builds the friends list and drives its add and edit popups, each a small sequence of layouts in
 * one reused window. The list always starts with four fixed items; the rows after them are rebuilt
 * from friendsData_var after every change, so their tags match the data again. Adding runs from a
 * typed code through a local check and a server request to a name, and only then is the friend
 * stored. Editing remembers the tapped row in editFriendIndex and looks it up again at each
 * button. Which buttons are visible is part of the state: the add popup reads its current step
 * from them.
 */
#include "AddFriendScene.h"

#include "CommanBridge.h"
#include "FriendList.h"
#include "GameData.h"
#include "ListRows.h"
#include "ServerRequests.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "ViewHost.h"
#include "platform/engine/Log.h"
#include "platform/engine/Widget.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
const engine::Size kListSize{1080, 1790};
constexpr float kListBottomMargin = 130;
constexpr float kTextInset = 17;
const engine::Vec2 kLeftMiddle{0, 0.5f};
const engine::Color4B kCodeColour{250, 223, 172, 255};
constexpr float kEditWrapWidth = 700;

// Popup places, as parts of the panel's width and height.
constexpr float kLeftX = 0.28f;
// Left and right both lie 0.22 from the middle, so a pair of buttons stands evenly about the
// centre.
constexpr float kRightX = 0.72f;
constexpr float kMiddleX = 0.5f;
constexpr float kLowY = 0.2f;
constexpr float kChoiceY = 0.4f;
constexpr float kMessageY = 0.72f;
constexpr float kQuestionY = 0.62f;

const char* const kSeparator = "Add_Friend_Line.png";

// Only the end of a touch runs the action, so one tap runs it once and not on press or movement as
// well.
void onTap(engine::Widget* widget, std::function<void(engine::Ref*)> action)
{
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([action](engine::Ref* sender, engine::Widget::TouchEventType type) {
        if (type == engine::Widget::TouchEventType::Ended) action(sender);
    });
}

// Returns null when the picture cannot be made; a caller that puts something on the sprite has to
// check first.
engine::Sprite* addPictureAt(engine::Node* parent, const std::string& picture, engine::Vec2 anchor, engine::Vec2 place)
{
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(place);
    parent->addChild(sprite);
    return sprite;
}

// The popups' tags start at 1, so -1 matches no button and falls to the default branch of their
// switches.
int tagOf(engine::Ref* sender)
{
    const auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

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
    // The host's global flags are copied into members and then cleared, so a friends view opened
    // later from elsewhere does not start as a recipient picker. If both were set, the spider
    // wins.
    giftSpiderMode = isGiftCurrentSpider;
    giftHabitatItemMode = isGiftCurrentHabitatItem && !giftSpiderMode;
    isGiftCurrentSpider = false;
    isGiftCurrentHabitatItem = false;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    // createMainMenu returns nothing; it reports failure by setting the list pointer back to null.
    if (!friendListView) return false;
    createAddPlayerPopup();
    createEditPlayerPopup();
    createGiftPopup();
    if (!addPopup.isBuilt() || !editPopup.isBuilt() || !giftMenu) return false;
    loadingSprite.build(this);
    return true;
}

// Guards the handlers of the list, so that a tap reaching a row or box behind an open popup does
// not start a second action.
bool AddFriendScene::isAnyPopupOpen() const
{
    return addPopup.isShowing() || editPopup.isShowing() || giftPopup.isShowing();
}

void AddFriendScene::enableDisableCloseMenu_TopBotomPanel(bool enable)
{
    if (TopBottomPanel* panel = ViewHost::panelOf(this)) panel->enableDisableCloseMenu(enable);
}

// ---- The list ----

void AddFriendScene::createMainMenu()
{
    friendListView = ListRows::createVerticalList(kListSize, true);
    friendListView->setBottomPadding(kListBottomMargin);
    addChild(friendListView);

    shareBox = addBoxItem("Add_Friend_Box_00.png", &AddFriendScene::mainShareGameAction);
    if (shareBox) {
        addPictureAt(shareBox, "Add_Friend_Your_Friend_Code.png", kLeftMiddle, {kTextInset, 111});
        addPictureAt(shareBox, "Add_Friend_Tap_to_Share.png", kLeftMiddle, {kTextInset, 42});
        ListRows::addLabel(shareBox, my_info.unique_id, {62, kPopupTextColour, kLeftMiddle, {612, 111}, 444});
    }
    ListRows::appendPicture(friendListView, kSeparator);
    addBox = addBoxItem("Add_Friend_Box_01.png", &AddFriendScene::mainAddFriendAction);
    if (addBox)
        addPictureAt(addBox, "Add_Friend_Add_Friend.png", kLeftMiddle,
                     {kTextInset, addBox->getContentSize().height * 0.5f});
    ListRows::appendPicture(friendListView, kSeparator);
    // Share box, separator, add box and separator make the four. If a picture is missing the count
    // falls short, and updateFriendList, which keeps the first four items, would then spare a
    // friend row as if it were fixed. The view is given up instead.
    if (friendListView->getItemCount() != kFixedItems) {
        friendListView = nullptr;
        return;
    }
    updateFriendList();
}

// The box goes into the list before it is returned, so callers only decorate it. Null means that
// nothing was added.
engine::Node* AddFriendScene::addBoxItem(const std::string& picture, void (AddFriendScene::*action)(engine::Ref*))
{
    engine::Button* box = engine::Button::create(picture, picture);
    if (!box) return nullptr;
    onTap(box, [this, action](engine::Ref* sender) { (this->*action)(sender); });
    friendListView->pushBackCustomItem(box);
    return box;
}

// Rebuilds all friend rows instead of patching one. Row numbers, stripes and tags come from the
// position in friendsData_var, so any insertion or removal may change those of later rows. Call it
// after each change to the friends.
void AddFriendScene::updateFriendList()
{
    const engine::ListView::LayoutBatch batch(friendListView);
    while (friendListView->getItemCount() > kFixedItems) friendListView->removeLastItem();
    for (size_t i = 0; i < friendsData_var.size(); ++i) addFriendRow(i);
}

void AddFriendScene::addFriendRow(size_t index)
{
    const FriendsData& known = friendsData_var[index];
    // Row numbers count from 1: the friend at index 0 is row 1.
    const int rowNumber = static_cast<int>(index) + 1;
    // Odd rows take box 02 and even rows box 01, so the first friend contrasts with the add box
    // above, which uses 01 as well.
    engine::ImageView* row =
        ListRows::appendPicture(friendListView, rowNumber % 2 == 1 ? "Add_Friend_Box_02.png" : "Add_Friend_Box_01.png");
    if (!row) return;
    const float rowHeight = row->getContentSize().height;
    if (giftKind()) {
        // The row carries the index from 0, while its edit button below carries the row number
        // from 1. Each handler expects its own kind; mixing them would pick the neighbouring
        // friend.
        row->setTag(static_cast<int>(index));
        onTap(row, [this](engine::Ref* sender) { sendGiftAction(sender); });
    }
    if (engine::Sprite* plate = addPictureAt(row, "Add_Friend_Code.png", kLeftMiddle, {kTextInset, 45}))
        ListRows::addLabel(plate, known.code,
                           {42, kCodeColour, kLeftMiddle, {1, plate->getContentSize().height * 0.5f}, 150});
    ListRows::addLabel(row, known.name, {54, kPopupTextColour, kLeftMiddle, {kTextInset, 111}, 800});
    if (engine::Button* edit = engine::Button::create("Add_Friend_Edit.png", "Add_Friend_Edit.png")) {
        edit->setTag(rowNumber);
        edit->setPosition(990, rowHeight * 0.5f);
        onTap(edit, [this](engine::Ref* sender) { mainEditFriendAction(sender); });
        row->addChild(edit);
    }
    ListRows::appendPicture(friendListView, kSeparator);
}

void AddFriendScene::mainShareGameAction(engine::Ref*)
{
    if (isAnyPopupOpen()) return;
    playTapSound();
    engine::log("Share Game Call");
    CommanBridge::shareMessage(FriendList::shareText().c_str());
}

void AddFriendScene::mainAddFriendAction(engine::Ref*)
{
    if (isAnyPopupOpen()) return;
    playTapSound();
    displayAddPlayerPopup();
    engine::log("Add Friend Call");
}

// ---- Adding a friend ----

void AddFriendScene::createAddPlayerPopup()
{
    addPopup.build(this,
                   {{"Add_Friend_Ok.png", kAddOkTag},
                    {"Add_Friend_Cancel.png", kAddCancelTag},
                    {"Add_Friend_Continue.png", kAddContinueTag}},
                   0, [this](engine::Ref* sender) { addFriendMenuAction(sender); });
}

// The popup may have been left in its name or error layout, so every button, the text box and the
// message are set again here, not just those the first step needs.
void AddFriendScene::displayAddPlayerPopup()
{
    addPopup.hideButton(kAddContinueTag);
    addPopup.showButton(kAddOkTag, kLeftX, kLowY);
    addPopup.showButton(kAddCancelTag, kRightX, kLowY);
    addPopup.showTextBox(true);
    addPopup.setMessage("Enter your Friend Code:\n(Find on their Friends menu)", kMessageY);
    addPopup.getEditBox()->setText("");
    // Forgets the name and code of an earlier round, so that only a code confirmed in this one can
    // be stored.
    friendNameText.clear();
    friendCodeText.clear();
    addPopup.show();
}

void AddFriendScene::closeAddPlayerPopup()
{
    addPopup.getEditBox()->endEditing();
    addPopup.hide();
}

// Leaves Continue as the only button. With Cancel hidden, addFriendMenuAction takes that Continue
// as closing the message and stores nothing.
void AddFriendScene::showAddErrorLayout(const std::string& message)
{
    addPopup.hideButton(kAddCancelTag);
    addPopup.hideButton(kAddOkTag);
    addPopup.showTextBox(false);
    addPopup.showButton(kAddContinueTag, kMiddleX, kLowY);
    addPopup.setMessage(message, kMessageY);
}

// Cancel stays visible from the code step, and that is what marks the following Continue as the
// one that saves. Hiding it here would make naming a friend close the popup without adding anyone.
void AddFriendScene::showAddNameLayout(const std::string& proposedName)
{
    if (!proposedName.empty()) addPopup.getEditBox()->setText(proposedName);
    addPopup.hideButton(kAddOkTag);
    addPopup.showButton(kAddContinueTag, kLeftX, kLowY);
    addPopup.setMessage("Give This Friend a name.", kMessageY);
}

void AddFriendScene::addFriendMenuAction(engine::Ref* sender)
{
    // While the check runs even Cancel is refused: a second OK could replace codeBeingChecked
    // before the first reply arrives, and that reply would confirm the wrong code.
    if (!addPopup.acceptsTaps() || loadingSprite.isShowing()) return;
    playTapSound();
    switch (tagOf(sender)) {
    case kAddOkTag: {
        const std::string code = addPopup.getEditBox()->getText();
        // A code that can be refused on the device gets its message at once and costs no request.
        const FriendList::Refusal refusal = FriendList::refusalFor(code);
        if (refusal != FriendList::Refusal::None)
            showAddErrorLayout(FriendList::refusalText(refusal));
        else
            checkFriendIsValidOrNot(code);
        break;
    }
    case kAddContinueTag:
        // Continue serves two layouts. Cancel beside it means the name step, so the friend is
        // stored; Continue alone belongs to an error message and only closes.
        if (addPopup.isButtonShown(kAddCancelTag)) {
            friendNameText = addPopup.getEditBox()->getText();
            addPopup.getEditBox()->setText("");
            FriendList::add(friendNameText, friendCodeText);
            updateFriendList();
        }
        closeAddPlayerPopup();
        break;
    case kAddCancelTag:
        closeAddPlayerPopup();
        break;
    default:
        break;
    }
}

void AddFriendScene::checkFriendIsValidOrNot(const std::string& code)
{
    // The reply confirms this code; the box may be typed into while the request runs.
    codeBeingChecked = code;
    loadingSprite.show();
    ServerRequests::postFor(this, "/users/getUser", FormBody().add("unique_id=%s", code),
                            &AddFriendScene::onCheckFriendFetchCompleted);
}

void AddFriendScene::onCheckFriendFetchCompleted(const engine::HttpResponse& response)
{
    // Comes before every early return, because the popup takes no taps for as long as the spinner
    // shows.
    loadingSprite.hide();
    std::optional<FriendList::Confirmation> confirmed;
    // Stays empty both when the request failed and when the reply confirms nobody, so the player
    // sees the same message in either case.
    if (ServerRequests::counts(response)) confirmed = FriendList::readUserReply(ServerRequests::readReply(response));
    // With the popup no longer showing there is nothing to lay out, so the answer is dropped.
    if (!addPopup.isShowing()) return;
    if (!confirmed) {
        showAddErrorLayout("Invalid Friend Code.");
        return;
    }
    // From here on the code counts as confirmed, and Continue stores it along with the name.
    friendCodeText = codeBeingChecked;
    showAddNameLayout(confirmed->name.value_or(""));
}

// ---- Editing a friend ----

void AddFriendScene::mainEditFriendAction(engine::Ref* sender)
{
    if (isAnyPopupOpen()) return;
    playTapSound();
    displayEditPlayerPopup(tagOf(sender));
}

void AddFriendScene::createEditPlayerPopup()
{
    editPopup.build(this,
                    {{"Add_Friend_Edit_Name.png", kEditNameTag},
                     {"Add_Friend_Delete_Friend.png", kDeleteFriendTag},
                     {"Add_Friend_Cancel.png", kEditCancelTag},
                     {"Add_Friend_Continue.png", kEditContinueTag},
                     {"Add_Friend_Yes.png", kEditYesTag}},
                    kEditWrapWidth, [this](engine::Ref* sender) { editFriendMenuAction(sender); });
}

// Takes the row number from 1, as the edit button's tag gives it, and keeps it for the buttons
// that follow. The layout is reset in full because the last use may have ended in the rename or
// delete step.
void AddFriendScene::displayEditPlayerPopup(int rowNumber)
{
    editFriendIndex = rowNumber;
    editPopup.setMessage("Edit Friend", kMessageY);
    editPopup.showTextBox(false);
    editPopup.hideButton(kEditContinueTag);
    editPopup.hideButton(kEditYesTag);
    editPopup.showButton(kEditNameTag, kLeftX, kChoiceY);
    editPopup.showButton(kDeleteFriendTag, kRightX, kChoiceY);
    editPopup.showButton(kEditCancelTag, kMiddleX, kLowY);
    editPopup.show();
}

void AddFriendScene::closeEditPlayerPopup()
{
    editPopup.getEditBox()->endEditing();
    editPopup.hide();
}

// The row must exist: the result of find is used unchecked, and editFriendMenuAction has already
// made sure of it.
void AddFriendScene::showRenameLayout()
{
    editPopup.setMessage("Give This Friend a name.", kMessageY);
    editPopup.getEditBox()->setText(FriendList::find(editFriendIndex)->name);
    editPopup.showTextBox(true);
    editPopup.showButton(kEditContinueTag, kLeftX, kLowY);
    // Cancel moves from the middle, 0.5, to the right, 0.72, to make room for Continue on the
    // left.
    editPopup.showButton(kEditCancelTag, kRightX, kLowY);
    editPopup.hideButton(kEditNameTag);
    editPopup.hideButton(kDeleteFriendTag);
    editPopup.hideButton(kEditYesTag);
}

// Asks before removing; nothing is deleted until Yes is tapped. Like the rename layout, it relies
// on the caller having found the row.
void AddFriendScene::showDeleteLayout()
{
    editPopup.setMessage(format("Are you sure you want to remove %s?", FriendList::find(editFriendIndex)->name.c_str()),
                         kQuestionY);
    editPopup.showButton(kEditYesTag, kLeftX, kLowY);
    editPopup.showButton(kEditCancelTag, kRightX, kLowY);
    editPopup.hideButton(kEditNameTag);
    editPopup.hideButton(kDeleteFriendTag);
    editPopup.hideButton(kEditContinueTag);
}

void AddFriendScene::editFriendMenuAction(engine::Ref* sender)
{
    if (!editPopup.acceptsTaps()) return;
    playTapSound();
    const int tag = tagOf(sender);
    // One check covers every button that needs the friend, including those whose layouts use the
    // result of find directly. Cancel is exempt, so the popup can still be closed when the row is
    // gone.
    if (tag != kEditCancelTag && !FriendList::find(editFriendIndex)) {
        engine::log("Edit friend: row %d is not listed", editFriendIndex);
        closeEditPlayerPopup();
        return;
    }
    switch (tag) {
    case kEditNameTag:
        showRenameLayout();
        break;
    case kDeleteFriendTag:
        showDeleteLayout();
        break;
    case kEditContinueTag:
        FriendList::rename(editFriendIndex, editPopup.getEditBox()->getText());
        // The row label holds the old name until the list is rebuilt from the data.
        updateFriendList();
        closeEditPlayerPopup();
        break;
    case kEditYesTag:
        // Removing row 2 of 3 turns the third friend into row 2. The rebuild that follows renews
        // the tags; without it that friend's edit button would still ask for row 3.
        FriendList::remove(editFriendIndex);
        updateFriendList();
        closeEditPlayerPopup();
        break;
    case kEditCancelTag:
        closeEditPlayerPopup();
        break;
    default:
        break;
    }
}
