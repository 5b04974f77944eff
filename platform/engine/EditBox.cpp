/*
 * Edits text fields, of which at most one has the keyboard. All boxes share one weak reference to
 * the edited box: beginEditing() points it at this box, taking it from any other, and endEditing()
 * clears it. typeText() changes only its own box and counts in UTF-8 code points, not bytes.
 */
#include "platform/engine/EditBox.h"

#include "platform/engine/Pictures.h"

namespace engine {
namespace {

WeakRef<EditBox>& editedBox() {
    static WeakRef<EditBox> box;
    return box;
}

// A stray continuation byte (0x80 to 0xBF) gives 1, so the caller's loop still moves on.
size_t codePointLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

size_t countCodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped: 0xC3 0xA9 counts as one
        // character.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& backgroundPicture) {
    if (!backgroundPicture.empty() && !Pictures::get().sizeOf(backgroundPicture)) return nullptr;
    auto* box = new EditBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->backgroundPicture_ = backgroundPicture;
    box->setContentSize(size);
    box->setTouchEnabled(true);
    return box;
}

void EditBox::setFont(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
}

bool EditBox::typeText(const std::string& typed) {
    size_t length = countCodePoints(text_);
    for (size_t i = 0; i < typed.size();) {
        // Capped at the bytes left, in case the text ends inside a character.
        const size_t step = std::min(codePointLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
        // Checked before the length limit, so return works in a full box too. Whatever follows the
        // "\n" is dropped.
        if (typed[i] == '\n' && inputMode_ == InputMode::SingleLine) {
            endEditing();
            return true;
        }
        if (maxLength_ > 0 && length >= static_cast<size_t>(maxLength_)) return false;
        text_.append(typed, i, step);
        ++length;
        i += step;
    }
    return true;
}

void EditBox::beginEditing() { editedBox() = this; }

void EditBox::endEditing() {
    // A box that is not being edited must not clear the reference, or its onExit() would stop
    // typing in another box.
    if (isEditing()) editedBox().reset();
}

bool EditBox::isEditing() const { return editedBox().get() == this; }

EditBox* EditBox::getEditing() { return editedBox().get(); }

void EditBox::onExit() {
    endEditing();
    Widget::onExit();
}

}  // namespace engine
