#pragma once
// printf-style text of any length: the buffer is sized to the result, so nothing is cut off.
#include <string>

[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);

// At most `maxCharacters` code points of `text`, as valid UTF-8: a character is never cut in the
// middle, and each malformed byte sequence reads as one U+FFFD. Outside texts (a saved or synced
// name) go through this before they are shown in a box or stored.
std::string validUtf8Prefix(const std::string& text, size_t maxCharacters);
