/*
 * Formats printf-style text and turns outside bytes into valid UTF-8 of limited length. The
 * cleaner walks the text one character at a time and asks a validator about each position: the
 * answer is either a well-formed length, copied whole, or a number of bad bytes that one
 * replacement character stands for.
 */
#include "TextFormat.h"

#include <cstdarg>

#include "platform/engine/Log.h"

std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    std::string text = engine::formatArgs(pattern, args);
    va_end(args);
    return text;
}

namespace {

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed character at text[at]; 0 when it is malformed, with `consumed`
// the bytes of its malformed start (at least 1) that one replacement stands for.
size_t wellFormedLength(const std::string& text, size_t at, size_t& consumed)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    consumed = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The range for the second byte only; later bytes take the full 0x80 to 0xBF. With E0 80 80
    // the second byte is below 0xA0, so the sequence fails there with `consumed` still 1.
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;   // overlong
        if (lead == 0xED) secondHigh = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;   // overlong
        if (lead == 0xF4) secondHigh = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        const unsigned char next = byte(i);
        const bool fits = i == 1 ? next >= secondLow && next <= secondHigh : isContinuation(next);
        if (!fits) return 0;
        // Text ending in E2 82 leaves this at 2, so the cut character becomes one replacement, not
        // two.
        consumed = i + 1;
    }
    return length;
}

}  // namespace

std::string validUtf8Prefix(const std::string& text, size_t maxCharacters)
{
    std::string prefix;
    size_t characters = 0;
    for (size_t at = 0; at < text.size() && characters < maxCharacters; ++characters) {
        size_t consumed = 0;
        const size_t length = wellFormedLength(text, at, consumed);
        if (length > 0) {
            prefix.append(text, at, length);
            at += length;
        } else {
            // A replacement counts towards `maxCharacters` like any other character.
            prefix += kReplacementCharacter;
            at += consumed;
        }
    }
    return prefix;
}
