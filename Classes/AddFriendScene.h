#pragma once
#include <optional>
#include <string>

#include "FriendGifts.h"
#include "LoadingSpinner.h"
#include "PopupFrame.h"
#include "SceneFrame.h"
#include "TextEntryPopup.h"
#include "platform/engine/Http.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"

// The friends view: the player's friend code to share, the friends (friendsData_var) with their
// edit buttons, adding a friend whose code the game server confirms, renaming and removing.
// Hosted by the menu hub (view 9), and as the recipient picker of a gift by the care screen
// (`isGiftCurrentSpider`) and the habitat item screen (`isGiftCurrentHabitatItem`): then a tap on
// a friend row sends the gift (AddFriendSceneGift.cpp). The host's panel closes it.
class AddFriendScene : public SceneFrame {
public:
    // Add popup buttons, edit popup buttons, gift popup button.
    enum AddTag { kAddOkTag = 1, kAddCancelTag, kAddContinueTag };
    enum EditTag { kEditNameTag = 1, kDeleteFriendTag, kEditCancelTag, kEditContinueTag, kEditYesTag };
    static constexpr int kGiftContinueTag = 1;
    static constexpr int kFixedItems = 4;
    static constexpr int kGiftPopupZOrder = 5001;

    // The friends view as recipient picker over `host`, which has set the gift flag of what it
    // gives: the host's panel reads "Choose Neighbor" and node_menu holds the view. Null when
    // the view cannot be made.
    static AddFriendScene* openAsRecipientPicker(engine::Node* host);

    bool init() override;
    const char* className() const override { return "AddFriendScene"; }

    bool isGiftSpiderMode() const { return giftSpiderMode; }
    bool isGiftHabitatItemMode() const { return giftHabitatItemMode; }

    engine::ListView* getFriendListView() const { return friendListView; }
    engine::Node* getShareBox() const { return shareBox; }
    engine::Node* getAddBox() const { return addBox; }
    TextEntryPopup& getAddPopup() { return addPopup; }
    TextEntryPopup& getEditPopup() { return editPopup; }
    PopupFrame& getGiftPopup() { return giftPopup; }
    engine::Label* getGiftLabel() const { return giftLabel; }
    engine::MenuItemImage* getGiftContinueItem() const { return giftContinueItem; }
    const LoadingSpinner& getLoadingSpinner() const { return loadingSprite; }

protected:
    AddFriendScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    bool isAnyPopupOpen() const;
    void enableDisableCloseMenu_TopBotomPanel(bool enable);

    // The list.
    void createMainMenu();
    engine::Node* addBoxItem(const std::string& picture, void (AddFriendScene::*action)(engine::Ref*));
    void updateFriendList();
    void addFriendRow(size_t index);
    void mainShareGameAction(engine::Ref* sender);
    void mainAddFriendAction(engine::Ref* sender);

    // Adding.
    void createAddPlayerPopup();
    void displayAddPlayerPopup();
    void closeAddPlayerPopup();
    void showAddErrorLayout(const std::string& message);
    void showAddNameLayout(const std::string& proposedName);
    void addFriendMenuAction(engine::Ref* sender);
    void checkFriendIsValidOrNot(const std::string& code);
    void onCheckFriendFetchCompleted(const engine::HttpResponse& response);

    // Editing.
    void mainEditFriendAction(engine::Ref* sender);
    void createEditPlayerPopup();
    void displayEditPlayerPopup(int rowNumber);
    void closeEditPlayerPopup();
    void showRenameLayout();
    void showDeleteLayout();
    void editFriendMenuAction(engine::Ref* sender);

    // Gifts (AddFriendSceneGift.cpp).
    void createGiftPopup();
    void sendGiftAction(engine::Ref* sender);
    void displayGiftPopup(size_t friendIndex);
    void sendGift(size_t friendIndex);
    void onSendGiftCompleted(bool stored);
    void giftSendSuccessfuly();
    void giftSendFailed();
    void giftMenuAction(engine::Ref* sender);
    std::optional<FriendGifts::Kind> giftKind() const;

    PopupFrame giftPopup;
    engine::Label* giftLabel = nullptr;
    engine::MenuItemImage* giftContinueItem = nullptr;
    engine::Menu* giftMenu = nullptr;
    std::optional<FriendGifts::Present> giftInFlight;
    bool giftSent = false;

    engine::ListView* friendListView = nullptr;
    engine::Node* shareBox = nullptr;
    engine::Node* addBox = nullptr;
    bool giftSpiderMode = false;
    bool giftHabitatItemMode = false;
    LoadingSpinner loadingSprite;

    TextEntryPopup addPopup;
    std::string friendNameText;
    std::string friendCodeText;
    std::string codeBeingChecked;

    int editFriendIndex = 0;
    TextEntryPopup editPopup;
};
