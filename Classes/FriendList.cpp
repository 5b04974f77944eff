/*
 * Keeps the in-memory friend list and decides which friend codes are worth a server request. A
 * code goes through refusalFor first, readUserReply then judges the server's answer, and add
 * appends the row without looking for duplicates itself. Rows are addressed by 1-based number, and
 * friendAt is the one place that turns such a number into an element.
 */
#include "FriendList.h"

#include <algorithm>

#include "GameData.h"
#include "ServerRequests.h"
#include "TextFormat.h"

namespace {

FriendsData* friendAt(int32_t rowNumber)
{
    // Testing the lower bound first keeps a negative number out of the cast to size_t. With three
    // friends, rows 1 to 3 give indexes 0 to 2, while 0 and 4 give null.
    if (rowNumber < 1 || static_cast<size_t>(rowNumber) > friendsData_var.size()) return nullptr;
    return &friendsData_var[static_cast<size_t>(rowNumber) - 1];
}

}  // namespace

FriendList::Refusal FriendList::refusalFor(const std::string& code)
{
    if (code.empty() || code == my_info.unique_id) return Refusal::BlankOrOwn;
    // The comparison is exact, so codes that differ only in letter case count as different
    // friends.
    const bool listed = std::any_of(friendsData_var.begin(), friendsData_var.end(),
                                    [&](const FriendsData& known) { return known.code == code; });
    return listed ? Refusal::AlreadyAdded : Refusal::None;
}

const char* FriendList::refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::BlankOrOwn:
        return "Invalid Or Blank Friend Code.";
    case Refusal::AlreadyAdded:
        return "This Friend Already Added.";
    case Refusal::None:
        break;
    }
    return "";
}

std::optional<FriendList::Confirmation> FriendList::readUserReply(const rapidjson::Value& reply)
{
    const rapidjson::Value* user = ServerRequests::member(reply, "user");
    if (!user) return std::nullopt;
    return Confirmation{ServerRequests::textMember(*user, "name")};
}

std::string FriendList::shareText()
{
    return format("Your friend %s has requested you to add him to your friend list.\nhere is his invitation code : %s",
                  my_info.name.c_str(), my_info.unique_id.c_str());
}

void FriendList::add(const std::string& name, const std::string& code)
{
    friendsData_var.push_back(FriendsData{name, code});
}

bool FriendList::rename(int32_t rowNumber, const std::string& name)
{
    FriendsData* known = friendAt(rowNumber);
    if (known) known->name = name;
    return known != nullptr;
}

bool FriendList::remove(int32_t rowNumber)
{
    if (!friendAt(rowNumber)) return false;
    // Later friends move up one row, so row numbers and pointers taken before a removal must be
    // looked up again.
    friendsData_var.erase(friendsData_var.begin() + (rowNumber - 1));
    return true;
}

const FriendsData* FriendList::find(int32_t rowNumber) { return friendAt(rowNumber); }
