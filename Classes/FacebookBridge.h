#pragma once
// The game's one contact with the social plugin: login, the player's social profile and its
// picture, copied into the key-value store ("FBUserId") and into my_info.
#include <string>

#include "platform/social/Social.h"

// The social profile handed from the Graph reply to the profile update.
struct PlayerFBInfo {
    std::string id;
    std::string name;
    std::string first_name;
    std::string last_name;
    std::string email;
    std::string picture;  // base64 picture text
};

class FacebookBridge : public social::Listener {
public:
    static FacebookBridge* getInstance();
    // Forgets the instance; the next getInstance starts empty.
    static void reset();

    void initPlugins();
    void loadPlugins();

    void login();
    bool isLogin();
    bool isLoginFailed() const { return loginFailed; }
    void logout();
    void updateUserInformation();
    void getUserInformation(const std::string& path);
    void getUserPhoto(const std::string& url);
    void afterLoginDoneUpdateInfo(PlayerFBInfo info);

    void onLogin(bool success, const std::string& message) override;
    void onSharedSuccess(const std::string& message) override;
    void onSharedFailed(const std::string& message) override;
    void onSharedCancel() override;
    void onAPI(const std::string& tag, const std::string& jsonReply) override;
    void onPermission(bool granted, const std::string& message) override;
    void onInviteFriendsResult(bool ok, const std::string& message) override;
    void onGetUserInfo(const std::string& jsonInfo) override;
    void onRequestGiftResult(bool ok, const std::string& message) override;
    void onSendGiftResult(bool ok, const std::string& message) override;

    std::string id;
    std::string name;
    std::string first_name;
    std::string last_name;
    std::string email;
    std::string photo;  // base64 text of the last picture downloaded in this run
    bool loginFailed = false;

private:
    FacebookBridge() = default;
    bool init() { return true; }
    void markLoginFailed(const char* reason);
};
