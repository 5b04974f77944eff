#pragma once
// What the account switch keeps on the device: a mark while a switch is under way, and the commit
// that makes a fetched record the game's in one flush. A process killed in between finds the mark
// at the next start and goes back onto the device's record.
#include <rapidjson/document.h>

#include <functional>

#include "ServerRequests.h"
#include "platform/engine/Ref.h"

class AccountSwitch {
public:
    // Stored and flushed before the social login and before the logout's fetch.
    static void markPending();
    static bool isPending();
    // The switch given up where it stands: the mark cleared, flushed.
    static void abandon();

    // The social plugin logged out and "FBUserId" emptied, flushed; the mark stays until the
    // device's record is the game's again.
    static void leaveSocialLogin();

    // The record (a reply's "user") replaces the profile and the collections; after a logout the
    // social login is left too. All of it, and the cleared mark, in one flush.
    static void commit(const rapidjson::Value& user, ServerRequests::RecordIntake intake);

    // The record kept under the device identity, fetched and committed; when the server keeps
    // none, the device's state goes up as a new record (the server gives it a friend code of its
    // own) and that is committed. done(false) when the server did not answer: nothing changed.
    // Replies that arrive after `owner` is gone are ignored.
    static void enterDeviceRecord(engine::Ref* owner, std::function<void(bool entered)> done);
};
