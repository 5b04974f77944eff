#pragma once
// printf-style text of any length: the buffer is sized to the result, so nothing is cut off.
#include <string>

[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);
