/*
 * Works out how much room a text takes from its characters and font size alone, and keeps each
 * label's content size equal to that result. A measurement splits the text at newlines, wraps each
 * paragraph when a width is fixed, then takes the widest line and the line count. Label setters
 * whose value enters this sum store it and remeasure; font file, alignment and colours do not
 * enter it, so they are simply stored.
 */
#include "platform/engine/Label.h"

#include <algorithm>
#include <sstream>

namespace engine {

namespace {
constexpr float kAdvancePerFontSize = 0.6f;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
// counts as one.
size_t codePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline yields no part after a final separator and none for an empty text. This adds it, so
    // "a\n" gives two parts and the result never is empty.
    if (text.empty() || text.back() == separator) parts.emplace_back();
    return parts;
}

// Greedy: as many words on a line as fit; a word wider than the line stands alone.
void wrapParagraph(const std::string& paragraph, float fontSize, float width, std::vector<std::string>& out) {
    std::string line;
    for (const std::string& word : splitOn(paragraph, ' ')) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // At font size 10 and width 40, "ab cd" takes 5 x 6 = 30 and stays; adding " ef" makes 48,
        // so "ef" starts the next line.
        if (!line.empty() && TextMetrics::lineWidth(candidate, fontSize) > width) {
            out.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    // Pushed even when empty, so a blank paragraph still takes up a line.
    out.push_back(line);
}
}  // namespace

float TextMetrics::lineWidth(const std::string& line, float fontSize) {
    return static_cast<float>(codePoints(line)) * kAdvancePerFontSize * fontSize;
}

std::vector<std::string> TextMetrics::lines(const std::string& text, float fontSize, float fixedWidth) {
    std::vector<std::string> out;
    for (const std::string& paragraph : splitOn(text, '\n')) {
        if (fixedWidth > 0) wrapParagraph(paragraph, fontSize, fixedWidth, out);
        else out.push_back(paragraph);
    }
    return out;
}

Size TextMetrics::measure(const std::string& text, float fontSize, const Size& fixed) {
    std::vector<std::string> all = lines(text, fontSize, fixed.width);
    float widest = 0;
    for (const std::string& line : all) widest = std::max(widest, lineWidth(line, fontSize));
    float height = static_cast<float>(all.size()) * fontSize;
    // "ab\nabcd" at size 10 with nothing fixed gives 24 x 20. A fixed height replaces the result
    // but never drops lines.
    return {fixed.width > 0 ? fixed.width : widest, fixed.height > 0 ? fixed.height : height};
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = initAndAutorelease(new Label());
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    // The fields above were written directly, past the setters, so the size has to be brought up
    // to date here.
    label->remeasure();
    return label;
}

void Label::remeasure() { setContentSize(TextMetrics::measure(text_, fontSize_, dimensions_)); }

void Label::setString(const std::string& text) {
    // Screens set their figures every frame; measuring the same text again is all that would change.
    if (text == text_) return;
    text_ = text;
    remeasure();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    remeasure();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    remeasure();
}

}  // namespace engine
