#include "TextFormat.h"

#include <cstdarg>
#include <cstdio>

std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, sizing);
    va_end(sizing);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, pattern, args);
    }
    va_end(args);
    return text;
}
