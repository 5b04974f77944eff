#pragma once
#include <string>
#include "platform/engine/Node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// The one text metric: each code point advances 0.6 x font size, a line is 1.0 x font size,
// lines break at "\n" and, with a fixed width (> 0), greedily at spaces.
struct TextMetrics {
    static std::vector<std::string> lines(const std::string& text, float fontSize, float fixedWidth);
    static float lineWidth(const std::string& line, float fontSize);
    // Widest line x number of lines; a fixed dimension (> 0) replaces the measured one.
    static Size measure(const std::string& text, float fontSize, const Size& fixedDimensions = {});
};

// A TTF text. Only what the player would see is kept: text, font, size, colours, layout.
class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = {}, TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    const char* className() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& file) { fontFile_ = file; }
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h) { hAlign_ = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) { hAlign_ = h; vAlign_ = v; }
    void setHorizontalAlignment(TextHAlignment h) { hAlign_ = h; }
    void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int size) { outlineColor_ = color; outlineSize_ = size; }
    void enableGlow(const Color4B& color) { glowColor_ = color; glow_ = true; }
    int getOutlineSize() const { return outlineSize_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    bool hasGlow() const { return glow_; }
    const Color4B& getGlowColor() const { return glowColor_; }

protected:
    Label();

private:
    void remeasure();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Color4B textColor_;
    Color4B outlineColor_;
    int outlineSize_ = 0;
    Color4B glowColor_;
    bool glow_ = false;
};

}  // namespace engine
