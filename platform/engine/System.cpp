/*
 * Passes URLs to the opener or the log and message boxes to the log, and records each request in
 * one process-wide state that the accessors expose by reference.
 */
#include "platform/engine/System.h"

#include <utility>

#include "platform/engine/Log.h"

namespace engine {

namespace {

struct SystemState {
    System::UrlOpener opener;
    std::vector<std::string> urls;
    std::vector<System::MessageBox> boxes;
};

SystemState& state() {
    static SystemState current;
    return current;
}

}  // namespace

bool System::openURL(const std::string& url) {
    // Recorded before the opener runs, so a URL it refuses is listed too.
    state().urls.push_back(url);
    if (state().opener) return state().opener(url);
    log("openURL : %s", url.c_str());
    return true;
}

void System::showMessageBox(const std::string& title, const std::string& text) {
    state().boxes.push_back({title, text});
    log("Message box : %s : %s", title.c_str(), text.c_str());
}

void System::setUrlOpener(UrlOpener opener) { state().opener = std::move(opener); }

const std::vector<std::string>& System::requestedUrls() { return state().urls; }

const std::vector<System::MessageBox>& System::messageBoxes() { return state().boxes; }

// Drops the opener as well; lists obtained earlier by reference become empty.
void System::reset() { state() = SystemState(); }

}  // namespace engine
