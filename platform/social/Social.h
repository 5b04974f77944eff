#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace social {

// Events of the social plugin, delivered on the main thread.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void onLogin(bool /*success*/, const std::string& /*message*/) {}
    virtual void onSharedSuccess(const std::string& /*message*/) {}
    virtual void onSharedFailed(const std::string& /*message*/) {}
    virtual void onSharedCancel() {}
    virtual void onAPI(const std::string& /*tag*/, const std::string& /*jsonReply*/) {}
    virtual void onPermission(bool /*granted*/, const std::string& /*message*/) {}
    virtual void onFetchFriends(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onRequestInvitableFriends(const std::string& /*jsonFriends*/) {}
    virtual void onInviteFriendsWithInviteIdsResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onInviteFriendsResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onGetUserInfo(const std::string& /*jsonInfo*/) {}
    virtual void onRequestGiftResult(bool /*ok*/, const std::string& /*message*/) {}
    virtual void onSendGiftResult(bool /*ok*/, const std::string& /*message*/) {}
};

enum class GraphMethod { Get, Post, Delete };
using Permissions = std::vector<std::string>;
using GraphParams = std::map<std::string, std::string>;

struct GraphRequest {
    std::string path;
    GraphMethod method = GraphMethod::Get;
    GraphParams params;
    std::string tag;
};

// How the plugin reaches the network. Replies go to the plugin's listener (`Plugin::listener()`).
class Backend {
public:
    virtual ~Backend() = default;
    virtual void login(const Permissions& readPermissions) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual void logout() = 0;
    virtual void api(const GraphRequest& request) = 0;
};

class Plugin {
public:
    static Plugin& get();
    void init();
    bool initialised() const { return initialised_; }
    void setListener(Listener* listener) { listener_ = listener; }
    Listener* listener() const { return listener_; }

    void login(const Permissions& readPermissions);
    bool isLoggedIn();
    void logout();
    void api(const std::string& path, GraphMethod method, const GraphParams& params, const std::string& tag);

    // Without a back end set, the host's local test profile is used.
    void setBackend(std::shared_ptr<Backend> backend) { backend_ = std::move(backend); }
    Backend& backend();
    void reset();

private:
    bool initialised_ = false;
    Listener* listener_ = nullptr;
    std::shared_ptr<Backend> backend_;
};

// Test back end: records the calls; the test decides every answer and when it comes.
class ScriptedSocial : public Backend {
public:
    void login(const Permissions& readPermissions) override { logins_.push_back(readPermissions); }
    bool isLoggedIn() const override { return loggedIn_; }
    void logout() override;
    void api(const GraphRequest& request) override { requests_.push_back(request); }

    const std::vector<Permissions>& logins() const { return logins_; }
    const std::vector<GraphRequest>& requests() const { return requests_; }
    int logouts() const { return logouts_; }
    void setLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }

    // Ends a login attempt: a success also logs in. The listener hears it at once.
    void answerLogin(bool success, const std::string& message = "");
    // Answers (and removes) Graph request i with a reply text.
    void answerApi(size_t i, const std::string& reply);

private:
    bool loggedIn_ = false;
    int logouts_ = 0;
    std::vector<Permissions> logins_;
    std::vector<GraphRequest> requests_;
};

// The desktop host's stand-in: every login succeeds as one fixed local test profile, and the
// logged-in state survives a restart through the key-value store. Replies come on the next frame.
class LocalProfileSocial : public Backend {
public:
    void login(const Permissions& readPermissions) override;
    bool isLoggedIn() const override;
    void logout() override;
    void api(const GraphRequest& request) override;

    // The profile that "me" answers with.
    static std::string profileJson();
};

}  // namespace social
