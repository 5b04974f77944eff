/*
 * Drives the Facebook login bridge against fake network, HTTP and Java sides and checks what ends
 * up in the player's profile. A login leads to a profile request, the JSON reply fills my_info and
 * the stored FBUserId, and a picture address in it starts a download whose result arrives as
 * base64 text. The tests answer each step by hand, so the order of calls matters: a request must
 * be open before it is answered, and the main queue is drained before a downloaded picture is
 * checked. The stored id and the login state together decide the account key.
 */
#include <gtest/gtest.h>

#include <string>

#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "platform/engine/Files.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "support/BridgeTest.h"

namespace {

const char* const kPictureUrl = "https://graph.example.org/pic/large.jpg";

// The id goes in as raw JSON, so a caller that wants a string must pass the quotes as well; this
// lets the tests send numbers, null or objects. Any extra fields must begin with a comma because
// they follow the picture object.
std::string profileReply(const std::string& id, const std::string& name, const std::string& extra = "")
{
    return "{\"id\":" + id + ",\"name\":\"" + name + "\",\"first_name\":\"First\",\"last_name\":\"Last\"," +
           "\"picture\":{\"data\":{\"url\":\"" + kPictureUrl + "\"}}" + extra + "}";
}

class FacebookBridgeTest : public BridgeTest {
protected:
    // The base set-up has to run before the plugins start. The profile gets recognisable old
    // values so that a test can tell an untouched field from one the import has overwritten.
    void SetUp() override
    {
        BridgeTest::SetUp();
        startPlugins();
        my_info.name = "Player";
        my_info.photo = "old-photo";
        my_info.online_id = "old@example.org";
    }

    FacebookBridge& bridge() { return *FacebookBridge::getInstance(); }

    // A login that the network grants, up to the pending profile request.
    void grantLogin()
    {
        bridge().login();
        social_->answerLogin(true, "ok");
        // A failed ASSERT leaves only this helper, not the calling test. Exactly one open request
        // is expected, so callers can answer index 0.
        ASSERT_EQ(social_->requests().size(), 1u);
    }

    // Holds only while no earlier step in the same test has imported a profile, since the mere
    // presence of FBUserId counts as a change.
    void expectProfileUntouched()
    {
        EXPECT_FALSE(engine::KeyValueStore::get().has("FBUserId"));
        EXPECT_EQ(my_info.name, "Player");
        EXPECT_EQ(my_info.photo, "old-photo");
        EXPECT_EQ(my_info.online_id, "old@example.org");
    }
};

TEST_F(FacebookBridgeTest, LoginImportsTheProfileThenThePicture)
{
    grantLogin();
    EXPECT_EQ(social_->logins().front(), (social::Permissions{"email", "public_profile"}));
    // Look at the request before answering it; once answered it is no longer the open request at
    // index 0, so this reference should not be used later.
    const social::GraphRequest& request = social_->requests().front();
    EXPECT_EQ(request.path, "me");
    EXPECT_EQ(request.method, social::GraphMethod::Get);
    EXPECT_EQ(request.tag, "me_more");
    EXPECT_EQ(request.params,
              (social::GraphParams{
                  {"fields", "id,name,email,first_name,installed,last_name,gender,picture.type(large){url}"}}));

    social_->answerApi(0, profileReply("\"10158\"", "Alexandra Montgomery-Smith", ",\"email\":\"alex@example.org\""));
    EXPECT_TRUE(bridge().isLogin());
    EXPECT_FALSE(bridge().isLoginFailed());
    EXPECT_EQ(engine::KeyValueStore::get().getString("FBUserId"), "10158");
    // The shown name is limited to ten bytes, which here leaves the nine letters of the first word
    // and the space after it.
    EXPECT_EQ(my_info.name, "Alexandra ");
    EXPECT_EQ(my_info.online_id, "alex@example.org");
    EXPECT_EQ(my_info.photo, "");  // no picture downloaded yet in this run
    EXPECT_EQ(bridge().first_name, "First");
    EXPECT_EQ(bridge().last_name, "Last");

    ASSERT_EQ(http_->pendingCount(), 1u);
    EXPECT_EQ(http_->pending().request.url, kPictureUrl);
    EXPECT_EQ(http_->pending().request.method, engine::HttpMethod::Get);
    EXPECT_EQ(http_->pending().request.body, "");
    // The explicit length of 6 is needed because the data contains a zero byte, where a plain C
    // string would end. It shows that binary content survives the encoding.
    http_->answer(0, 200, std::string("\x89PNG\0\x01", 6));
    engine::MainQueue::drain();
    const std::string picture = engine::base64Encode(std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(bridge().photo, picture);
    EXPECT_EQ(my_info.photo, picture);

    // A profile import later in the run hands over the picture already downloaded.
    bridge().updateUserInformation();
    social_->answerApi(0, profileReply("\"10158\"", "Alex"));
    EXPECT_EQ(my_info.photo, picture);
}

TEST_F(FacebookBridgeTest, FailedLoginIsReportedUntilTheNextAttempt)
{
    bridge().login();
    social_->answerLogin(false, "cancelled");
    EXPECT_TRUE(bridge().isLoginFailed());
    EXPECT_FALSE(bridge().isLogin());
    EXPECT_TRUE(social_->requests().empty());
    EXPECT_TRUE(engine::Log::contains("Failed Login"));
    // The 0 is the refused login flag as printed in the log line, followed by the network's
    // message.
    EXPECT_TRUE(engine::Log::contains("onLogin : 0 : cancelled"));
    expectProfileUntouched();

    // Starting a new attempt clears the failure at once, before the network has answered.
    bridge().login();
    EXPECT_FALSE(bridge().isLoginFailed());
}

TEST_F(FacebookBridgeTest, ProfileMapping)
{
    struct Case {
        std::string id;
        std::string name;
        std::string extra;
        std::string storedId;
        std::string shownName;
        std::string onlineId;
    };
    // Names are cut to at most ten bytes without splitting a UTF-8 character. In the third case
    // the text up to the space takes nine bytes and the next letter needs two, so it is dropped
    // whole; of four euro signs at three bytes each, three remain. A missing or null e-mail
    // becomes the text "null", and numeric ids and e-mails are stored as text.
    const Case cases[] = {
        {"\"42\"", "Ann", ",\"email\":\"ann@example.org\"", "42", "Ann", "ann@example.org"},
        {"\"42\"", "Bartholomew Jones", "", "42", "Bartholome", "null"},  // no e-mail granted
        {"\"42\"", "Ana Zo\xc3\xab \xc3\x98ster", ",\"email\":null", "42", "Ana Zo\xc3\xab ", "null"},
        {"\"42\"", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", "", "42", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
         "null"},
        {"1015812345", "Num", ",\"email\":7", "1015812345", "Num", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests the profile directly, so the mapping is tested without a login round before
        // each case.
        bridge().updateUserInformation();
        social_->answerApi(0, profileReply(c.id, c.name, c.extra));
        EXPECT_EQ(engine::KeyValueStore::get().getString("FBUserId"), c.storedId);
        EXPECT_EQ(my_info.name, c.shownName);
        EXPECT_EQ(my_info.online_id, c.onlineId);
    }
}

// Without an object holding a real id there is no account to move to; nothing may change.
TEST_F(FacebookBridgeTest, UnusableProfileRepliesCountAsAFailedLogin)
{
    // The replies fail in different ways: no JSON object, no id, or an id that is empty, the text
    // "null", or not a whole number. The twenty-digit id exceeds the signed 64-bit range. An age
    // of 1e400 spoils the whole reply although its id is good, and the deeply nested arrays must
    // end as a failure rather than exhaust the stack.
    const std::string replies[] = {
        "not json",
        "[1,2]",
        "\"text\"",
        "{\"name\":\"No Id\",\"email\":\"x@example.org\"}",
        profileReply("null", "Null Id"),
        profileReply("\"\"", "Empty Id"),
        profileReply("\"null\"", "Null Text"),
        profileReply("true", "Bool Id"),
        profileReply("1.5", "Fraction"),
        profileReply("12345678901234567890", "Too Long"),
        profileReply("{}", "Object Id"),
        profileReply("1e999", "Huge Id"),
        profileReply("\"42\"", "Old", ",\"age\":1e400"),
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        grantLogin();
        social_->answerApi(0, reply);
        EXPECT_TRUE(bridge().isLoginFailed());
        // Replies built by profileReply carry a valid picture address, so an empty queue shows
        // that the import stopped before starting the download.
        EXPECT_EQ(http_->pendingCount(), 0u);
        expectProfileUntouched();
    }
}

TEST_F(FacebookBridgeTest, ProfileWithoutAPictureChainIsImportedWithoutADownload)
{
    // The chain from picture to data to url breaks at a different place each time: missing, text
    // instead of an object, an array, and a number as the address. The id is still stored.
    const std::string pictures[] = {"", ",\"picture\":\"x\"", ",\"picture\":{\"data\":[1]}",
                                    ",\"picture\":{\"data\":{\"url\":5}}"};
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture);
        bridge().updateUserInformation();
        social_->answerApi(0, "{\"id\":\"77\",\"name\":\"Pic\"" + picture + "}");
        EXPECT_EQ(engine::KeyValueStore::get().getString("FBUserId"), "77");
        EXPECT_EQ(http_->pendingCount(), 0u);
    }
}

TEST_F(FacebookBridgeTest, FailedPictureDownloadKeepsThePhoto)
{
    // These pictures arrive with a login in place; after a logout they would be dropped, as the
    // next test checks.
    social_->setLoggedIn(true);
    bridge().updateUserInformation();
    social_->answerApi(0, profileReply("\"9\"", "Pat"));
    http_->answer(0, 200, "first picture");
    engine::MainQueue::drain();
    const std::string firstPicture = my_info.photo;

    bridge().updateUserInformation();
    social_->answerApi(0, profileReply("\"9\"", "Pat"));
    // An error status comes with a body, which must not be taken for a picture. The later fail
    // call covers a download that ends without any response.
    http_->answer(0, 404, "missing");
    bridge().updateUserInformation();
    social_->answerApi(0, profileReply("\"9\"", "Pat"));
    http_->fail(0);
    engine::MainQueue::drain();
    EXPECT_EQ(my_info.photo, firstPicture);
    EXPECT_EQ(bridge().photo, firstPicture);
}

TEST_F(FacebookBridgeTest, APictureArrivingAfterTheLogoutIsDropped)
{
    grantLogin();
    social_->answerApi(0, profileReply("\"9\"", "Pat"));
    my_info.photo = "old-photo";  // a login given up puts the old avatar back
    // The download is still open at this point, so its answer reaches a bridge that is already
    // logged out.
    bridge().logout();
    http_->answer(0, 200, "late picture");
    engine::MainQueue::drain();
    EXPECT_EQ(my_info.photo, "old-photo");
    // The bridge's own copy must stay empty too, because a later import would hand it to the
    // profile.
    EXPECT_EQ(bridge().photo, "");
}

TEST_F(FacebookBridgeTest, RepliesToOtherRequestsAreIgnored)
{
    // Calls the listener directly with a reply that would be a valid profile, so only the tag,
    // which is not "me_more", keeps it from being imported.
    social::Plugin::get().listener()->onAPI("other_more", profileReply("\"5\"", "Other"));
    expectProfileUntouched();
    EXPECT_FALSE(bridge().isLoginFailed());
}

TEST_F(FacebookBridgeTest, AccountKeyFollowsTheLogin)
{
    // Sets the Java side's answer, which serves as the account key while nobody is logged in.
    javaMethod("getUniqueID", "()Ljava/lang/String;", "device-1");
    EXPECT_EQ(CommanBridge::getUniqueID(), "device-1");

    social_->setLoggedIn(true);
    // The key is empty here rather than the device id, so callers must be ready for a login that
    // has no account key yet.
    EXPECT_EQ(CommanBridge::getUniqueID(), "");  // logged in, profile not imported yet
    bridge().updateUserInformation();
    social_->answerApi(0, profileReply("\"555\"", "Kim"));
    EXPECT_EQ(CommanBridge::getUniqueID(), "555");

    bridge().logout();
    EXPECT_FALSE(bridge().isLogin());
    // Logging out keeps the stored id and the name. The key still returns to the device id, so the
    // login state decides it and not the presence of FBUserId.
    EXPECT_EQ(engine::KeyValueStore::get().getString("FBUserId"), "555");
    EXPECT_EQ(my_info.name, "Kim");
    EXPECT_EQ(CommanBridge::getUniqueID(), "device-1");
}

}  // namespace
