#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

// The popup every screen builds: a black dimming layer (opacity 200, z 5001, above the panel)
// holding a panel picture at the design centre, both at scale 0 while hidden.
//
//   PopupFrame buyPopup;
//   buyPopup.build(this, "Sell_Popup.png");          // in the screen's init()
//   buyPopup.panel()->addChild(myLabel);              // labels and menus go on the panel
//   buyPopup.locksPanelOf(this);                      // the host panel's buttons off while it shows
//   buyPopup.show();  ...  buyPopup.hide();           // hide() animates, hide(true) does not
//
// The owner keeps the PopupFrame as a member; the nodes belong to the owner's scene graph.
// QuestionPopup (Cancel and one action), AlertPopup, BuyPopup and the screens' own popups are
// built on it.
class PopupFrame {
public:
    static constexpr int kZOrder = 5001;
    static constexpr uint8_t kDimOpacity = 200;
    static constexpr float kAnimationSeconds = 0.2f;

    // Builds the hidden popup on `host`; false (nothing added) when the panel picture is missing.
    bool build(engine::Node* host, const std::string& panelPicture);

    // Dimming at once, the panel grows in 0.2 s to `panelScale` (a shop's detail shows at 2).
    // onShow runs first.
    void show(float panelScale = 1.0f);
    // Dimming and panel at full size at once.
    void showAtOnce();
    // The panel shrinks in 0.2 s, the dimming goes 0.2 s later; atOnce: both to scale 0 now,
    // nothing pending. onHide runs at once.
    void hide(bool atOnce = false);
    // Showing exactly while the dimming layer's scale is above 0.
    bool isShowing() const;

    engine::LayerColor* layer() const { return layer_; }
    engine::Sprite* panel() const { return panel_; }
    bool isBuilt() const { return layer_ != nullptr; }

    // The message popups' layout on the panel: the message centred at `heightPart` of its height
    // (62 pt at 0.58 unless the popup says otherwise), and a row of buttons 50 apart at y 140
    // (null buttons are left out).
    engine::Label* addMessageLabel(float fontSize = kMessageFontSize, float heightPart = kMessageHeightPart);
    engine::Menu* addButtonRow(std::vector<engine::MenuItem*> buttons);
    // A button with one picture for both states, or null when the picture is missing.
    static engine::MenuItemImage* button(const std::string& picture, int tag, const engine::MenuCallback& onTap);
    // The message's text, shrunk to 810 wide at most.
    static void setMessage(engine::Label* label, const std::string& text);
    static constexpr float kMessageFontSize = 62;
    static constexpr float kMessageHeightPart = 0.58f;
    static constexpr float kButtonGap = 50;

    // Popups whose buttons change by mode place each one on its own: an empty menu at the panel's
    // origin, and buttons on it at a part of the panel's width (kLeftPart and kRightPart side by
    // side, kCentrePart alone) and height `y`. Without its picture an empty button stands in, so
    // every mode finds its buttons.
    engine::Menu* addButtonMenu();
    engine::MenuItemImage* addButtonAt(engine::Menu* menu, const std::string& picture, int tag, float widthPart,
                                       const engine::MenuCallback& onTap, float y = kButtonY);
    static constexpr float kButtonY = 140;
    static constexpr float kLeftPart = 0.28f;
    static constexpr float kCentrePart = 0.5f;
    static constexpr float kRightPart = 0.72f;

    // What the owner disables while the popup shows, and enables again.
    std::function<void()> onShow;
    std::function<void()> onHide;
    // Sets both hooks to lock the bottom buttons of the panel that `owner` or its nearest
    // ancestor carries (looked up at each showing, so the panel may come later).
    void locksPanelOf(engine::Node* owner);

private:
    void stopPending();

    engine::LayerColor* layer_ = nullptr;
    engine::Sprite* panel_ = nullptr;
};
