#pragma once
#include <string>
#include "platform/engine/Label.h"
#include "platform/engine/Widget.h"

namespace engine {

// A text field. A tap starts editing it (it becomes the box being edited); characters typed on
// the keyboard go to that box, up to the maximum length. Text set from code is not cut.
class EditBox : public Widget {
public:
    enum class InputMode { Any, SingleLine };
    enum class ReturnType { Default, Done };

    // Null when the background picture is missing and Pictures is strict. An empty name is none.
    static EditBox* create(const Size& size, const std::string& backgroundPicture = "");
    const char* className() const override { return "EditBox"; }

    void setText(const std::string& text) { text_ = text; }
    const std::string& getText() const { return text_; }
    // In characters (code points); 0 or less: no limit.
    void setMaxLength(int maxLength) { maxLength_ = maxLength; }
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType getReturnType() const { return returnType_; }
    void setFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& color) { fontColor_ = color; }
    const Color3B& getFontColor() const { return fontColor_; }
    void setTextHorizontalAlignment(TextHAlignment alignment) { alignment_ = alignment; }
    TextHAlignment getTextHorizontalAlignment() const { return alignment_; }
    const std::string& getBackgroundPicture() const { return backgroundPicture_; }

    // The keyboard: characters as typed (cut at the maximum length); in a single-line box
    // "\n" is the return key and ends the editing. False when the maximum length cut the text.
    bool typeText(const std::string& typed);
    void pressReturn() { endEditing(); }
    void beginEditing();
    void endEditing();
    bool isEditing() const;
    // The box the keyboard types into; null when none is edited.
    static EditBox* getEditing();

    void onExit() override;

protected:
    EditBox() = default;
    void onTapped() override { beginEditing(); }

private:
    std::string text_;
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::Any;
    ReturnType returnType_ = ReturnType::Default;
    std::string fontFile_;
    float fontSize_ = 20;
    Color3B fontColor_ = Color3B::WHITE;
    TextHAlignment alignment_ = TextHAlignment::Left;
    std::string backgroundPicture_;
};

}  // namespace engine
