#pragma once
#include <cstdarg>
#include <string>
#include <vector>

namespace engine {

// printf-style line to the engine log. The host prints lines; tests capture them.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style text of any length from a va_list: formatted once when it fits 2 KB, else again
// at its size.
std::string formatArgs(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

class Log {
public:
    // While capturing, lines are kept (and still printed only if echo is on).
    static void startCapture(bool echo = false);
    static void stopCapture();
    static const std::vector<std::string>& captured();
    static bool contains(const std::string& fragment);
    static void clear();
    // Capture off, lines dropped, printing on.
    static void reset();
};

}  // namespace engine
