#pragma once
// A popup on "Add_Friend_popup.png" with a message, a text-box picture holding a one-line edit
// box of at most 10 characters, and picture buttons by tag that the owner shows and hides per
// layout: the friends view's add and edit popups.
//
//   addPopup.build(this, {{"Add_Friend_Ok.png", 1}, {"Add_Friend_Cancel.png", 2}}, 0, onTap);
//   addPopup.setMessage("Enter your Friend Code:", 0.72f);
//   addPopup.showButton(1, 0.28f, 0.2f);  addPopup.hideButton(2);  addPopup.show();
//
// The host panel is locked while it shows. Its buttons should act only while acceptsTaps():
// a tap during the 0.2 s in which it shrinks does nothing.
#include <string>
#include <vector>

#include "PopupFrame.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

class TextEntryPopup {
public:
    static constexpr int kMaxTextLength = 10;

    struct ButtonPicture {
        const char* picture;
        int tag;
    };
    // Built hidden on `host`, every button hidden; the message wraps at `wrapWidth` (0: no wrap).
    // False when a picture is missing.
    bool build(engine::Node* host, const std::vector<ButtonPicture>& buttons, float wrapWidth,
               engine::MenuCallback onTap);

    void show();
    void hide();
    bool isShowing() const { return popup.isShowing(); }
    // Every piece built.
    bool isBuilt() const { return menu != nullptr; }
    bool acceptsTaps() const { return isShowing() && !closing; }

    // The message, centred at `yPart` of the panel's height.
    void setMessage(const std::string& text, float yPart);
    // A button at (xPart, yPart) of the panel, at scale 1; hidden ones are at scale 0.
    void showButton(int tag, float xPart, float yPart);
    void hideButton(int tag);
    bool isButtonShown(int tag) const;
    void showTextBox(bool shown);

    engine::EditBox* getEditBox() const { return editBox; }
    engine::Label* getLabel() const { return label; }
    engine::Sprite* getTextBox() const { return textBox; }
    engine::MenuItemImage* getButton(int tag) const;
    PopupFrame& frame() { return popup; }

private:
    PopupFrame popup;
    engine::Label* label = nullptr;
    engine::Sprite* textBox = nullptr;
    engine::EditBox* editBox = nullptr;
    engine::Menu* menu = nullptr;
    std::vector<engine::MenuItemImage*> buttons;
    bool closing = false;
};
