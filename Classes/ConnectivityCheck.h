#pragma once
// Whether the device is online: a GET of one public page (a setting), with no body, headers or
// retry. The care screen asks before a fight, the settings view before a social login or logout.
#include <functional>

#include "platform/engine/Http.h"
#include "platform/engine/Ref.h"

class ConnectivityCheck {
public:
    using Handler = std::function<void(const engine::HttpResponse&)>;

    // The handler runs on the main thread whatever the outcome.
    static void send(Handler handler);
    // The handler runs only while the screen exists: a reply never touches a replaced screen.
    template <class Screen>
    static void sendFor(Screen* screen, void (Screen::*handler)(const engine::HttpResponse&))
    {
        engine::WeakRef<Screen> target(screen);
        send([target, handler](const engine::HttpResponse& response) {
            if (Screen* alive = target.get()) (alive->*handler)(response);
        });
    }
    // Online only when a reply arrived, its transfer succeeded and its status is 200.
    static bool isOnline(const engine::HttpResponse& response);
};
