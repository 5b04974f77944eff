/*
 * Assembles a popup from a message, an edit box inside a text-box picture, and tagged buttons,
 * then lets the owner rearrange it between uses. build() has to succeed before the other methods
 * are used, since several of them reach the pieces without a check. Buttons and the text box are
 * never removed: they are hidden by a scale of 0, and that scale is also the record of whether a
 * button is shown.
 */
#include "TextEntryPopup.h"

#include "SceneFrame.h"

namespace {

constexpr float kLabelFontSize = 52;
constexpr float kEntryFontSize = 69;
constexpr float kEntryShare = 0.9f;  // of the text-box picture
constexpr float kTextBoxY = 0.45f;
const engine::Color3B kEntryColour{250, 223, 172};

}  // namespace

// Stops at the first missing picture. Pieces added before that stay on the panel, but `menu` is
// still null, so isBuilt() reports false.
bool TextEntryPopup::build(engine::Node* host, const std::vector<ButtonPicture>& pictures, float wrapWidth,
                           engine::MenuCallback onTap)
{
    if (!popup.build(host, "Add_Friend_popup.png")) return false;
    popup.locksPanelOf(host);
    engine::Sprite* panel = popup.panel();
    const engine::Size size = panel->getContentSize();

    label = SceneFrame::createLabel("", kLabelFontSize);
    label->setTextColor(SceneFrame::kPopupTextColour);
    label->setAlignment(engine::TextHAlignment::Center);
    if (wrapWidth > 0) label->setWidth(wrapWidth);
    label->setPosition(size.width * 0.5f, size.height * 0.72f);
    panel->addChild(label);

    textBox = engine::Sprite::create("Add_Friend_Text_Name_Box.png");
    if (!textBox) return false;
    textBox->setPosition(size.width * 0.5f, size.height * kTextBoxY);
    panel->addChild(textBox);
    const engine::Size boxSize = textBox->getContentSize();
    editBox = SceneFrame::createTextBox({boxSize.width * kEntryShare, boxSize.height * kEntryShare}, kMaxTextLength,
                                        kEntryFontSize, kEntryColour, engine::TextHAlignment::Center);
    editBox->setPosition(boxSize.width * 0.5f, boxSize.height * 0.5f);
    textBox->addChild(editBox);

    engine::Menu* buttonMenu = engine::Menu::create();
    // With the menu at the panel's origin, button positions can be given as parts of the panel's
    // size, as showButton() does.
    buttonMenu->setPosition(0, 0);
    for (const ButtonPicture& picture : pictures) {
        engine::MenuItemImage* button = engine::MenuItemImage::create(picture.picture, picture.picture, onTap);
        if (!button) return false;
        button->setTag(picture.tag);
        button->setScale(0);
        buttonMenu->addChild(button);
        buttons.push_back(button);
    }
    panel->addChild(buttonMenu);
    // Set last, because isBuilt() takes a non-null menu to mean that everything else exists.
    menu = buttonMenu;
    return true;
}

void TextEntryPopup::show()
{
    closing = false;
    popup.show();
}

// The frame still counts as showing while it shrinks, so `closing` is what makes acceptsTaps()
// false at once; show() clears it again.
void TextEntryPopup::hide()
{
    closing = true;
    popup.hide();
}

void TextEntryPopup::setMessage(const std::string& text, float yPart)
{
    label->setString(text);
    label->setPositionY(popup.panel()->getContentSize().height * yPart);
}

// Returns the first button with the tag, or null. showButton() and hideButton() ignore an unknown
// tag, and isButtonShown() answers false.
engine::MenuItemImage* TextEntryPopup::getButton(int tag) const
{
    for (engine::MenuItemImage* button : buttons)
        if (button->getTag() == tag) return button;
    return nullptr;
}

void TextEntryPopup::showButton(int tag, float xPart, float yPart)
{
    engine::MenuItemImage* button = getButton(tag);
    if (!button) return;
    const engine::Size size = popup.panel()->getContentSize();
    button->setPosition(size.width * xPart, size.height * yPart);
    button->setScale(1);
}

void TextEntryPopup::hideButton(int tag)
{
    if (engine::MenuItemImage* button = getButton(tag)) button->setScale(0);
}

bool TextEntryPopup::isButtonShown(int tag) const
{
    const engine::MenuItemImage* button = getButton(tag);
    return button && button->getScale() > 0;
}

// The edit box is a child of this picture, so scaling the picture hides and shows both.
void TextEntryPopup::showTextBox(bool shown) { textBox->setScale(shown ? 1 : 0); }
