#pragma once
// Game tests against the local game server, in-process, through the real HTTP client: a fresh
// server database in a temp folder, the game's server URL pointed at it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Http.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "support/GameBoot.h"
#include "support/TempDir.h"
#include "tools/game-server/lib/GameServer.h"

class LocalGameServerTest : public GameBootTest {
protected:
    void SetUp() override
    {
        GameBootTest::SetUp();
        gameserver::ServerOptions options;
        options.databasePath = folder.file("server.db");
        server = std::make_unique<gameserver::GameServer>(options);
        ASSERT_TRUE(server->start()) << server->lastError();
        engine::Settings::get().gameServerUrl = server->baseUrl();
        engine::Settings::get().connectivityUrl = server->baseUrl() + "/connectivity";
        engine::HttpClient::get().setBackend(engine::HttpClient::makeCurlBackend());
    }

    void TearDown() override
    {
        engine::HttpClient::get().shutdown();
        server->stop();
        GameBootTest::TearDown();
    }

    // Frames on the wall clock until cond() holds, so that replies from the server's threads can
    // arrive; false after 15 s.
    static bool runOverNetworkUntil(const std::function<bool()>& cond)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!cond() && std::chrono::steady_clock::now() < deadline) {
            engine::test::step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
    static bool runUntilHomeOverNetwork() { return runOverNetworkUntil(onHomeScreen); }

    std::vector<gameserver::ReceivedRequest> requestsTo(const std::string& path) const
    {
        std::vector<gameserver::ReceivedRequest> out;
        for (auto& request : server->requests())
            if (request.path == path) out.push_back(request);
        return out;
    }

    TempDir folder;
    std::unique_ptr<gameserver::GameServer> server;
};
