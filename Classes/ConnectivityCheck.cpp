/*
 * Sends one GET to the address in the settings and hands the reply to the caller's handler;
 * isOnline then turns such a reply into a yes or no.
 */
#include "ConnectivityCheck.h"

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace {

constexpr long kOnlineStatus = 200;

}  // namespace

void ConnectivityCheck::send(Handler handler)
{
    engine::HttpRequest request;
    request.url = engine::Settings::get().connectivityUrl;
    request.method = engine::HttpMethod::Get;
    request.onComplete = std::move(handler);
    engine::HttpClient::get().send(std::move(request));
}

bool ConnectivityCheck::isOnline(const engine::HttpResponse& response)
{
    // All three must hold: a completed transfer with another status, such as 204, still counts as
    // offline.
    const bool online = response.exists && response.succeeded && response.status == kOnlineStatus;
    if (!online) engine::log("Connectivity check: offline (status %ld, %s)", response.status, response.error.c_str());
    return online;
}
