/*
 * Shows the ranking through two chained requests: the account upload, then the fetch, whose answer
 * is parsed into rows and laid out as list items. The upload's callback starts the fetch even when
 * the upload failed, and the fetch's callback ends the waiting state before it looks at the
 * result. The list and the count label are built before the first request goes out, because the
 * last step fills them. Rows and player count are kept as members between parsing and drawing.
 */
#include "LeaderboardScene.h"

#include "CommanBridge.h"
#include "ListRows.h"
#include "PlayerAvatar.h"
#include "ServerRequests.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "ViewHost.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 0;
const engine::Size kListSize{1010, 1407};
const engine::Vec2 kListPlace{540, 152};
const engine::Color4B kCountColour{6, 86, 0, 255};
constexpr float kRowFontSize = 54;
const engine::Size kAvatarSize{100, 123};

// A picture that cannot be created is skipped and the view goes on without it.
void addPicture(engine::Node* parent, const std::string& picture, engine::Vec2 place, engine::Vec2 anchor)
{
    if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
        sprite->setAnchorPoint(anchor);
        sprite->setPosition(place);
        parent->addChild(sprite);
    }
}

// The y of 0 is a placeholder: updateLeaderBoardListData sets it to half the item's height once
// the item exists.
ListRows::LabelStyle rowText(float x, float fitWidth, engine::Vec2 anchor = {0.5f, 0.5f})
{
    return {kRowFontSize, SceneFrame::kPopupTextColour, anchor, {x, 0}, fitWidth};
}

}  // namespace

bool LeaderboardScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    if (!alert.createAlertPopup(this, AlertPopup::Form::Basic)) return false;
    loadingSprite.build(this);
    loadingSprite.show();
    addScreenParticles();
    return true;
}

void LeaderboardScene::createMainMenu()
{
    addPicture(this, "Leaderboard_Back_Panel.png", {540, 1920}, {0.5f, 1});
    ListRows::addLabel(this, "ARENA WEAVERS", {58, kPopupTextColour, {0.5f, 0.5f}, {750, 1843}, 0});
    leaderboardCountLabel =
        ListRows::addLabel(this, format("ALL %d PLAYERS", 0), {52, kCountColour, {0.5f, 0.5f}, {540, 1715}, 0});
    leaderboardListView = ListRows::createVerticalList(kListSize, false);
    leaderboardListView->setAnchorPoint({0.5f, 0});
    leaderboardListView->setPosition(kListPlace);
    addChild(leaderboardListView);
    // Shares the list's place and bottom-centre anchor, so the two must be moved together.
    addPicture(this, "Leaderboard_Border.png", kListPlace, {0.5f, 0});
    startUpdateBeforeLeaderboardData();
}

void LeaderboardScene::startUpdateBeforeLeaderboardData()
{
    ServerRequests::postFor(this, "/users/list", ServerRequests::accountRecordUpload(CommanBridge::getUniqueID()),
                            &LeaderboardScene::onStartUpdateBeforeLeaderboardDataFetchCompleted);
}

void LeaderboardScene::onStartUpdateBeforeLeaderboardDataFetchCompleted(const engine::HttpResponse& response)
{
    // A failed upload is only logged, since the ranking can still be fetched and shown.
    if (!ServerRequests::counts(response))
        engine::log("Leaderboard upload failed: status %ld %s", response.status, response.error.c_str());
    startToGetLeaderboard();
}

void LeaderboardScene::startToGetLeaderboard()
{
    ServerRequests::postFor(this, "/users/getLeaderboard", FormBody(),
                            &LeaderboardScene::onStartToGetLeaderboardFetchCompleted);
}

void LeaderboardScene::onStartToGetLeaderboardFetchCompleted(const engine::HttpResponse& response)
{
    // Comes before the checks so that both early returns also leave the spinner hidden and the
    // menu closable.
    endWaiting();
    if (!ServerRequests::counts(response)) {
        alert.displayAlertPopup("Please Check Your\nInternet Connection.");
        return;
    }
    const std::optional<LeaderboardRows::Board> board = LeaderboardRows::read(ServerRequests::readReply(response));
    // Only a reply without the array ends here; an empty array still gives a board with the
    // player's own row.
    if (!board) {
        alert.displayAlertPopup("Leaderboard Data Not Available");
        return;
    }
    leaderboardPlayerCount = board->playerCount;
    leaderboardRows = board->rows;
    startUpdateLeaderBoardData(0);
}

void LeaderboardScene::endWaiting()
{
    loadingSprite.hide();
    if (TopBottomPanel* panel = ViewHost::panelOf(this)) panel->enableDisableCloseMenu(true);
}

void LeaderboardScene::startUpdateLeaderBoardData(float)
{
    // Lives until the end of the function and so spans the appends of the whole loop.
    const engine::ListView::LayoutBatch batch(leaderboardListView);
    for (const LeaderboardData& row : leaderboardRows) updateLeaderBoardListData(row);
}

void LeaderboardScene::updateLeaderBoardListData(LeaderboardData row)
{
    // Runs for each row with the same text. A board that was read holds at least the own row, so
    // the initial 0 is replaced even when the reply lists nobody.
    leaderboardCountLabel->setString(format("ALL %d PLAYERS", leaderboardPlayerCount));
    const bool own = LeaderboardRows::isOwnRow(row);
    // Rank 4 gets box 01 and rank 5 box 02; the own row gets box 03 whatever its rank.
    const char* picture =
        own ? "Leaderboard_Box_03.png" : (row.rank % 2 == 0 ? "Leaderboard_Box_01.png" : "Leaderboard_Box_02.png");
    // One row takes two list items, the box and the line below it. Without the box the line is
    // left out as well.
    engine::ImageView* item = ListRows::appendPicture(leaderboardListView, picture);
    if (!item) return;
    const float middle = item->getContentSize().height * 0.5f;
    // Takes the style by value, so only the copy gets the vertical centre.
    const auto place = [middle](ListRows::LabelStyle style) {
        style.position.y = middle;
        return style;
    };
    ListRows::addLabel(item, format("%d", row.rank), place(rowText(66, 100)));
    if (engine::Sprite* avatar = PlayerAvatar::create(row.photo, kAvatarSize)) {
        avatar->setAnchorPoint({0, 0.5f});
        avatar->setPosition(142, middle);
        item->addChild(avatar);
    }
    const std::string name = own ? format("%s\n%s", "ME", row.unique_id.c_str())
                                 : format("%s\n(%s)", row.name.c_str(), row.unique_id.c_str());
    ListRows::addLabel(item, name, place(rowText(278, 200, {0, 0.5f})));
    ListRows::addLabel(item, format("%d", row.points), place(rowText(707.5f, 173)));
    ListRows::addLabel(item, format("%d", row.win_fights), place(rowText(927, 170)));
    ListRows::appendPicture(leaderboardListView, "Leaderboard_Line.png");
}
