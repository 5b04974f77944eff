#pragma once
// The mailbox, view 8 of the menu hub: one cell per delivery of mailBoxData_var, three to a line
// in a scrolling list, each with its picture or spider, title, strength or rarity, a bar and a
// countdown that runs every frame. A pending delivery offers instant delivery for potions; a
// delivered one is placed on the home screen or removed for good. Opening it cancels a placement
// the home screen was waiting for.
#include <vector>

#include "AlertPopup.h"
#include "GameData.h"
#include "PopupFrame.h"
#include "SceneFrame.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"

class MailBoxScene : public SceneFrame {
public:
    // Instant-delivery popup buttons.
    static constexpr int kPotionsTag = 1;
    static constexpr int kContinueTag = 2;
    static constexpr int kCancelTag = 3;
    static constexpr int kUseTag = 4;
    // Remove popup buttons.
    static constexpr int kKeepTag = 1;
    static constexpr int kRemoveTag = 2;

    // One cell's nodes; the cell's buttons are tagged with its row + 1.
    struct Row {
        engine::Sprite* panel = nullptr;
        engine::ProgressTimer* bar = nullptr;
        engine::Label* deliveryLabel = nullptr;
        engine::MenuItemImage* placeItem = nullptr;
        engine::MenuItemImage* instantItem = nullptr;
        engine::MenuItemImage* removeItem = nullptr;
        // The countdown the label shows; none before the first frame.
        int64_t shownMinutesLeft = -1;
    };

    bool init() override;
    const char* className() const override { return "MailBoxScene"; }
    // The countdown and the button rule of every row.
    void update(float dt) override;

    void createMainMenu();
    void instantMenuAction(engine::Ref* sender);
    void displayInstantDeliveryPopup(int row);
    void closeInstantDeliveryPopup();
    void instantDeliveryMenuAction(engine::Ref* sender);
    // The cell's Remove button.
    void closeMenuAction(engine::Ref* sender);
    void displayRemoveItemPopup(int row);
    void closeRemoveItemPopup();
    void removeItemMenuAction(engine::Ref* sender);
    void placeMenuAction(engine::Ref* sender);

    engine::ListView* getMailListView() const { return mailListView; }
    const std::vector<Row>& getRows() const { return rows; }
    const PopupFrame& getInstantDeliveryPopup() const { return instantDeliveryPopup; }
    engine::Label* getInstantDeliveryLabel() const { return instantDeliveryLabel; }
    engine::MenuItemImage* getInstantDeliveryItem(int tag) const;
    const PopupFrame& getRemoveItemPopup() const { return removeItemPopup; }
    engine::Label* getRemoveItemLabel() const { return removeItemLabel; }
    engine::MenuItemImage* getKeepItemButton() const { return keepItemButton; }
    engine::MenuItemImage* getRemoveItemButton() const { return removeItemButton; }
    const AlertPopup& getAlert() const { return alert; }

protected:
    MailBoxScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    void createCell(int row, engine::Node* content, const engine::Vec2& centre);
    void addCellPicture(const MailBoxData& delivery, engine::Sprite* panel);
    void addCellButtons(int row, const engine::Vec2& centre);
    void refreshRow(int row);
    void showRowState(int row, bool delivered);
    bool createRemoveItemPopup();
    bool createInstantDeliveryPopup();
    bool createAlertPopup();
    // The list and the panel's buttons are off while the popup shows.
    void locksListAndPanel(PopupFrame& popup);
    bool isPopupOpen() const { return instantDeliveryPopup.isShowing() || removeItemPopup.isShowing(); }
    // The tapped cell button's row, or -1 (the tap is ignored) while it pulses or a popup is open.
    int tappedRow(engine::Ref* sender) const;
    void deliverInstantly(int row);

    int rowCount = 0;
    engine::ListView* mailListView = nullptr;
    std::vector<Row> rows;
    engine::Menu* placeMenu = nullptr;
    engine::Menu* instantMenu = nullptr;
    engine::Menu* removeMenu = nullptr;

    int instantDeliveryRow = 0;
    PopupFrame instantDeliveryPopup;
    engine::Label* instantDeliveryLabel = nullptr;
    // Potions, Continue, Cancel, Use.
    std::vector<engine::MenuItemImage*> instantDeliveryItems;

    int removeItemRow = 0;
    PopupFrame removeItemPopup;
    engine::Label* removeItemLabel = nullptr;
    engine::MenuItemImage* removeItemButton = nullptr;
    engine::MenuItemImage* keepItemButton = nullptr;

    AlertPopup alert;
};
