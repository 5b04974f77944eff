/*
 * Maps a menu view number to what the hub needs to open it: title, z-order, whether the panel's
 * close and menu controls are disabled, and a function that builds the layer. Looking an entry up
 * builds nothing; a layer comes into being only when the caller runs `build`.
 */
#include "MenuViews.h"

#include <array>

#include "AddFriendScene.h"
#include "DailyGiftScene.h"
#include "HabitatShopScene.h"
#include "HowToPlayScene.h"
#include "LeaderboardScene.h"
#include "MailBoxScene.h"
#include "PotionsScene.h"
#include "ProfileScene.h"
#include "ScreenRoutes.h"
#include "SettingScene.h"
#include "SpiderMartScene.h"
#include "SpiderdexScene.h"

namespace {

constexpr int kBelowPanel = 0;
constexpr int kAbovePanel = 5001;

// Wraps createLayer for one view class, so views of different classes fit the same table column.
// Views that need their own create call use a lambda in the table instead.
template <class View>
std::function<engine::Node*()> view()
{
    return []() -> engine::Node* { return SceneFrame::createLayer<View>(); };
}

const std::array<MenuViews::Entry, 11>& table()
{
    // Built on the first lookup and kept until the program ends, so the pointers find() returns
    // stay valid. A null title leaves the panel's title unchanged.
    static const std::array<MenuViews::Entry, 11> views{{
        {MenuView::kPotions, "Potions", kBelowPanel, false, view<PotionsScene>()},
        {MenuView::kProfile, "My Profile", kBelowPanel, false, view<ProfileScene>()},
        {MenuView::kLeaderboard, "Leaderboard", kAbovePanel, true, view<LeaderboardScene>()},
        {MenuView::kHabitatShop, "Habitat Shop", kBelowPanel, false, view<HabitatShopScene>()},
        {MenuView::kSpiderMart, "Spider Mart", kBelowPanel, false, view<SpiderMartScene>()},
        {MenuView::kDailyGift, nullptr, kAbovePanel, true, [] { return DailyGiftScene::create(true); }},
        {MenuView::kMailbox, "Mail Box", kBelowPanel, false, view<MailBoxScene>()},
        {MenuView::kFriends, "Friends", kBelowPanel, false, view<AddFriendScene>()},
        {MenuView::kSpiderdex, "Spiderdex", kBelowPanel, false, [] { return SpiderdexScene::create(); }},
        {MenuView::kSettings, "Setting", kBelowPanel, false, view<SettingScene>()},
        {MenuView::kHowToPlay, "How to Play", kAbovePanel, false, view<HowToPlayScene>()},
    }};
    return views;
}

}  // namespace

namespace MenuViews {

const Entry* find(int number)
{
    // Compares the stored number, so the order of the rows does not matter; an unknown number
    // gives null.
    for (const Entry& entry : table())
        if (entry.number == number) return &entry;
    return nullptr;
}

}  // namespace MenuViews
