#include "MenuViews.h"

#include <array>

#include "PlaceholderView.h"

namespace {

constexpr int kBelowPanel = 0;
constexpr int kAbovePanel = 5001;

// Placeholder factory for a view whose own class is not built yet.
std::function<engine::Node*()> placeholder(const char* className, bool releasesPanel = false)
{
    return [className, releasesPanel]() -> engine::Node* { return PlaceholderView::create(className, releasesPanel); };
}

const std::array<MenuViews::Entry, 11>& table()
{
    static const std::array<MenuViews::Entry, 11> views{{
        {2, "Potions", kBelowPanel, false, placeholder("PotionsScene")},
        {3, "My Profile", kBelowPanel, false, placeholder("ProfileScene")},
        {4, "Leaderboard", kAbovePanel, true, placeholder("LeaderboardScene", true)},
        {5, "Habitat Shop", kBelowPanel, false, placeholder("HabitatShopScene")},
        {6, "Spider Mart", kBelowPanel, false, placeholder("SpiderMartScene")},
        {7, nullptr, kAbovePanel, true, placeholder("DailyGiftScene", true)},
        {8, "Mail Box", kBelowPanel, false, placeholder("MailBoxScene")},
        {9, "Friends", kBelowPanel, false, placeholder("AddFriendScene")},
        {10, "Spiderdex", kBelowPanel, false, placeholder("SpiderdexScene")},
        {11, "Setting", kBelowPanel, false, placeholder("SettingScene")},
        {12, "How to Play", kAbovePanel, false, placeholder("HowToPlayScene")},
    }};
    return views;
}

}  // namespace

namespace MenuViews {

const Entry* find(int number)
{
    for (const Entry& entry : table())
        if (entry.number == number) return &entry;
    return nullptr;
}

}  // namespace MenuViews
