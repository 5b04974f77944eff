#pragma once
// Fixture for the bridges to the outside: scripted ad networks, social plugin, HTTP and Java side.
#include <memory>
#include <string>
#include <vector>

#include "AdNetwork.h"
#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Http.h"
#include "platform/engine/Settings.h"
#include "platform/javaside/JavaSide.h"
#include "platform/social/Social.h"
#include "support/GameTest.h"

class BridgeTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        social::Plugin::get().setBackend(social_);
        engine::HttpClient::get().setBackend(http_);
    }

    void TearDown() override
    {
        engine::HttpClient::get().setBackend(nullptr);
        GameTest::TearDown();
    }

    // A static method of the app's activity class that answers `answer` and records each call.
    void javaMethod(const std::string& name, const std::string& signature, const std::string& answer = "")
    {
        javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, name, signature,
                                           [this, name, answer](const javaside::Args& args) {
                                               javaCalls_.push_back(name);
                                               javaArgs_.push_back(args);
                                               return answer;
                                           });
    }

    // The plugin start of the start-up screen.
    void startPlugins()
    {
        CommanBridge::initPlugins();
        CommanBridge::loadPlugins();
    }

    std::shared_ptr<social::ScriptedSocial> social_ = std::make_shared<social::ScriptedSocial>();
    std::shared_ptr<engine::ScriptedHttp> http_ = std::make_shared<engine::ScriptedHttp>();
    std::vector<std::string> javaCalls_;
    std::vector<javaside::Args> javaArgs_;
};
