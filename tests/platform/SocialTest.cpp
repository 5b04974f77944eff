/*
 * Checks login and graph requests through the social plugin with two backends. The scripted one
 * records calls and reports only when the test answers them; without it the plugin uses a local
 * profile, which answers by way of the main queue. Results reach a listener that notes them in
 * order. Tests on the local profile therefore have to drain the queue before they look at the
 * listener.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/KeyValueStore.h"
#include "platform/engine/MainQueue.h"
#include "platform/social/Social.h"

using namespace social;

namespace {

struct RecordingListener : Listener {
    std::vector<std::string> logins;
    std::vector<std::pair<std::string, std::string>> replies;
    void onLogin(bool success, const std::string& message) override
    {
        // The outcome and the message are joined, so a success without a message is noted as "ok "
        // with the space at the end.
        logins.push_back((success ? "ok " : "failed ") + message);
    }
    void onAPI(const std::string& tag, const std::string& reply) override { replies.emplace_back(tag, reply); }
};

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Plugin::get().reset();
        engine::MainQueue::clear();
        // The local profile keeps its login in the store, so the store is opened before the plugin
        // starts.
        engine::KeyValueStore::open("");
        Plugin::get().init();
        Plugin::get().setListener(&listener);
    }
    void TearDown() override
    {
        Plugin::get().reset();
        // Reports still queued would otherwise run in a later drain, when this fixture's listener
        // is gone.
        engine::MainQueue::clear();
    }

    // The fixture keeps its own reference to the backend, so a test can read the recorded calls
    // and give the answers.
    void useScripted() { Plugin::get().setBackend(scripted); }

    RecordingListener listener;
    std::shared_ptr<ScriptedSocial> scripted = std::make_shared<ScriptedSocial>();
};

TEST_F(SocialTest, ScriptedLoginReportsAndLogsIn)
{
    useScripted();
    Plugin::get().login({"email", "public_profile"});
    ASSERT_EQ(scripted->logins().size(), 1u);
    EXPECT_EQ(scripted->logins()[0], (Permissions{"email", "public_profile"}));
    EXPECT_FALSE(Plugin::get().isLoggedIn());

    // One login is answered twice here, first as a failure and then as a success; only the success
    // changes the login state.
    scripted->answerLogin(false, "cancelled");
    EXPECT_FALSE(Plugin::get().isLoggedIn());
    scripted->answerLogin(true);
    EXPECT_TRUE(Plugin::get().isLoggedIn());
    EXPECT_EQ(listener.logins, (std::vector<std::string>{"failed cancelled", "ok "}));

    Plugin::get().logout();
    EXPECT_FALSE(Plugin::get().isLoggedIn());
    EXPECT_EQ(scripted->logouts(), 1);
}

TEST_F(SocialTest, ScriptedGraphRequestsWaitForTheirAnswer)
{
    useScripted();
    Plugin::get().api("me", GraphMethod::Get, {{"fields", "id,name"}}, "me_more");
    Plugin::get().api("friend", GraphMethod::Get, {}, "other_more");
    ASSERT_EQ(scripted->requests().size(), 2u);
    EXPECT_EQ(scripted->requests()[0].params.at("fields"), "id,name");
    EXPECT_TRUE(listener.replies.empty());

    // The index counts requests still waiting. Answering the last one first leaves "me" at 0, and
    // replies arrive in the order of the answers, not of the requests.
    scripted->answerApi(1, "{}");
    scripted->answerApi(0, "{\"id\":\"7\"}");
    ASSERT_EQ(listener.replies.size(), 2u);
    EXPECT_EQ(listener.replies[0].first, "other_more");
    EXPECT_EQ(listener.replies[1], (std::pair<std::string, std::string>{"me_more", "{\"id\":\"7\"}"}));
    // Both requests are used up, so index 0 no longer exists.
    EXPECT_THROW(scripted->answerApi(0, "{}"), std::out_of_range);
}

TEST_F(SocialTest, LocalProfileLogsInOnTheNextFrameAndStaysLoggedIn)
{
    Plugin::get().login({"email", "public_profile"});
    EXPECT_TRUE(listener.logins.empty());
    engine::MainQueue::drain();
    ASSERT_EQ(listener.logins.size(), 1u);
    // Only the beginning is compared, since the message is the backend's own.
    EXPECT_EQ(listener.logins[0].rfind("ok", 0), 0u);

    Plugin::get().reset();  // a new run on the same store
    EXPECT_TRUE(Plugin::get().isLoggedIn());
    Plugin::get().logout();
    EXPECT_FALSE(Plugin::get().isLoggedIn());
}

TEST_F(SocialTest, LocalProfileAnswersMeWithAProfileAndRefusesWhenLoggedOut)
{
    // Asked before the login, so the refusal is queued first and becomes reply 0; the profile,
    // asked for after the first drain, becomes reply 1.
    Plugin::get().api("me", GraphMethod::Get, {}, "me_more");
    Plugin::get().login({});
    engine::MainQueue::drain();
    Plugin::get().api("me", GraphMethod::Get, {}, "me_more");
    engine::MainQueue::drain();

    ASSERT_EQ(listener.replies.size(), 2u);
    rapidjson::Document refused, profile;
    refused.Parse(listener.replies[0].second.c_str());
    profile.Parse(listener.replies[1].second.c_str());
    EXPECT_TRUE(refused.IsObject() && refused.HasMember("error"));
    // Must stop the test here, because indexing a rapidjson value that is not an object fails an
    // assertion.
    ASSERT_TRUE(profile.IsObject());
    EXPECT_FALSE(std::string(profile["id"].GetString()).empty());
    EXPECT_FALSE(std::string(profile["name"].GetString()).empty());
    EXPECT_TRUE(profile["picture"]["data"]["url"].IsString());
}

}  // namespace
