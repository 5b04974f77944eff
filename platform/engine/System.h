#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// What the device offers outside the game: opening a URL and the system message box.
class System {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;
    struct MessageBox {
        std::string title;
        std::string text;
    };

    // Hands the URL to the platform; false when nothing could open it.
    static bool openURL(const std::string& url);
    static void showMessageBox(const std::string& title, const std::string& text);

    // Without an opener set, a URL is logged and counts as opened (the desktop host has no handlers).
    static void setUrlOpener(UrlOpener opener);
    // Every URL asked for and every message box shown, oldest first, for tests.
    static const std::vector<std::string>& requestedUrls();
    static const std::vector<MessageBox>& messageBoxes();
    static void reset();
};

}  // namespace engine
