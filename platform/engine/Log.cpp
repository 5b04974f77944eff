/*
 * Formats printf-style lines and passes them to one shared sink, which prints them to stdout,
 * keeps them in memory, or both. startCapture and stopCapture switch between these modes, and
 * contains searches the kept lines.
 */
#include "platform/engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Worker threads (HTTP) log too, so the sink is guarded.
struct LogSink {
    std::mutex mutex;
    bool capturing = false;
    bool echo = true;
    std::vector<std::string> lines;
};

LogSink& sink() {
    // Built on first use, so logging works even during static initialisation of other files.
    static LogSink instance;
    return instance;
}

}  // namespace

std::string formatArgs(const char* format, va_list args) {
    // Most texts fit and are formatted once; a longer one is formatted again at its size.
    char buffer[2048];
    va_list copy;
    // vsnprintf uses up the list it is given; measuring with a copy leaves args fresh for the
    // second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length <= 0) return {};
    // The length leaves out the terminator: 2047 characters fit, 2048 take the second pass.
    // Formatting errors and empty texts have already returned an empty string.
    if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<size_t>(length));
    std::string line(static_cast<size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    return line;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatArgs(format, args);
    va_end(args);

    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (s.capturing) s.lines.push_back(std::move(line));
}

void Log::startCapture(bool echo) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    // Lines from an earlier capture stay; call clear or reset to start empty.
    s.capturing = true;
    s.echo = echo;
}

void Log::stopCapture() {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    s.capturing = false;
    s.echo = true;
}

const std::vector<std::string>& Log::captured() { return sink().lines; }

bool Log::contains(const std::string& fragment) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    for (const std::string& line : s.lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void Log::clear() {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::reset() {
    // Each call takes the lock itself, as the mutex is not recursive. Stopping first keeps other
    // threads' lines from being stored after the clear.
    stopCapture();
    clear();
}

}  // namespace engine
