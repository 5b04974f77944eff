/*
 * Opens the profile view over prepared player data, works its buttons and reads back what it shows
 * and stores. SetUp points the game at a temporary resource folder and fills the globals my_info
 * and country_Names; openProfile() then builds the view from them, so a test sets its values
 * before opening. Edits are held by the view until OK writes them to my_info and the key-value
 * store, while closing the view drops them. Several tests tap at awkward moments, such as under a
 * popup or during a button's delay. The last one checks the How to Play pages instead.
 */
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameData.h"
#include "MenuScene.h"
#include "ProfileScene.h"
#include "ScreenRoutes.h"
#include "platform/engine/Files.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Settings.h"
#include "platform/engine/System.h"
#include "platform/engine/TestDriver.h"
#include "support/Builders.h"
#include "support/ScreenHelpers.h"
#include "support/ScreenTest.h"
#include "support/TempDir.h"

namespace {

using namespace engine::test;

// A 50 x 25 PNG: the avatar file whose picture decodes.
const std::string kAvatarPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x32\x00\x00\x00\x19\x08\x02\x00"
    "\x00\x00\xfc\x36\xea\x13\x00\x00\x00\x2d\x49\x44\x41\x54\x78\x9c\xed\xce\x31\x0d\x00\x00\x0c\x03\xa0\xfa\x37"
    "\xbd\xc9\x68\x0f\x12\x04\x90\x4b\x06\xf5\x07\x5a\x5a\x5a\x5a\x5a\x5a\x1b\xfa\x03\x2d\x2d\x2d\x2d\x2d\xad\x0d"
    "\x0f\x54\xdb\xdd\x5b\x77\x0c\xd6\x87\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    102);
// Countries run from 0 to 193; country_Names gets one more entry, the empty one, which must be
// neither listed nor accepted.
constexpr int32_t kCountries = 194;

std::string avatarFile(int avatar) { return "Avtar_" + std::to_string(avatar) + ".png"; }

class ProfileSceneTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The real picture sizes, and avatar files of our own beside them.
        const auto resources = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources";
        // The resource folder is the test's own, so pictures.txt has to be copied in for real
        // sizes, such as that of the avatar's back, to be found there.
        std::filesystem::copy_file(resources / "pictures.txt", folder.file("pictures.txt"));
        engine::Settings::get().resourceDir = folder.path();
        // Avatar 3 alone holds a picture that decodes. The others hold plain text, different for
        // each number, so that their photo texts differ as well.
        for (int avatar = 1; avatar <= 15; ++avatar)
            folder.write(avatarFile(avatar), avatar == 3 ? kAvatarPng : "avatar " + std::to_string(avatar));
        for (int32_t country = 0; country < kCountries; ++country)
            country_Names.push_back("Country " + std::to_string(country));
        // As the start-up screen reads the list: one empty entry past the file's names.
        country_Names.push_back("");
        build::levelOnePlayer();
        my_info.name = "Spinner";
        my_info.photo = "old photo";
        my_info.unique_id = "AB12CD34";
        my_info.country = 5;
    }

    // Each call runs a new scene, so a pointer from an earlier call must not be used afterwards.
    // The result is null if some other menu came up.
    ProfileScene* openProfile()
    {
        runScene(MenuScene::createScene(MenuView::kProfile));
        return dynamic_cast<ProfileScene*>(node_menu.get());
    }
    // Taps and lets the pulse end.
    void press(engine::Node* button)
    {
        tapAndStep(button);
        advance(0.5);
    }
    static std::string photoOf(int avatar) { return GameApplication::getPhotoTextFromImage(avatarFile(avatar)); }
    // Taps without stepping, so callers run frames before they look at node_menu.
    static void closeView() { tap(screens::panelIn()->getCloseItem()); }
    static engine::Size backSize()
    {
        const auto size = engine::Pictures::get().sizeOf("EditProfile_photo_back.png");
        return size ? engine::Size{size->width, size->height} : engine::Size{};
    }
    static std::string stored(const char* key) { return engine::KeyValueStore::get().getString(key); }
    void openEditor(ProfileScene* profile) { press(profile->getViewButton(ProfileScene::kEditTag)); }
    void pickCountry(ProfileScene* profile, int country)
    {
        press(profile->getCountryItem());
        // The row has to be scrolled into view first, or the tap would not reach it.
        profile->getCountryListView()->jumpToItem(country);
        press(profile->getCountryListView()->getItem(country));
    }

    TempDir folder;
};

struct RecordCase {
    int32_t level, rank, won, total;
    const char *levelText, *rankText, *fightsText, *winRateText;
};

TEST_F(ProfileSceneTest, TheViewShowsTheRecordWithItsFormats)
{
    // Level and rank are padded to two digits but never cut. The win rate drops its fraction: 7 of
    // 9 is 77.7 and shows 77%, 2 of 3 shows 66%. No fights at all must give 0% and not a division
    // by zero, and in the INT32_MAX case the wins times 100 do not fit in 32 bits.
    const RecordCase cases[] = {
        {3, 0, 0, 0, "03", "00", "0 of 0", "0%"},
        {12, 123, 7, 9, "12", "123", "7 of 9", "77%"},
        {1, 5, 2, 3, "01", "05", "2 of 3", "66%"},
        {100, 9, 10, 10, "100", "09", "10 of 10", "100%"},
        {1, 0, INT32_MAX, INT32_MAX, "01", "00", "2147483647 of 2147483647", "100%"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.winRateText);
        my_info.level_no = c.level;
        my_info.rank = c.rank;
        my_info.win_fights = c.won;
        my_info.total_fights = c.total;
        my_info.owned_spider_species = 4;
        my_info.total_spider_species = 120;
        ProfileScene* profile = openProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->getLevelLabel()->getString(), c.levelText);
        EXPECT_EQ(profile->getRankLabel()->getString(), c.rankText);
        EXPECT_EQ(profile->getFightsLabel()->getString(), c.fightsText);
        EXPECT_EQ(profile->getWinRateLabel()->getString(), c.winRateText);
        EXPECT_EQ(profile->getSpeciesLabel()->getString(), "4 of 120");
        EXPECT_EQ(profile->getNameLabel()->getString(), "Spinner");
        EXPECT_EQ(profile->getFriendCodeLabel()->getString(), "AB12CD34");
        EXPECT_EQ(profile->getFlagSprite()->getPicture(), "MN_Flag_5.png");
    }
    EXPECT_EQ(screens::panelIn()->getTitleLabel()->getString(), "My Profile");
}

TEST_F(ProfileSceneTest, TheExperienceBarIsThePointsShareOfTheTarget)
{
    // The share is points * 100 / targetPoints: 650 of 1300 gives 50 and 13 gives 1.
    const std::pair<int32_t, float> cases[] = {{650, 50}, {0, 0}, {1300, 100}, {13, 1}};
    for (const auto& [points, percent] : cases) {
        my_info.points = points;
        targetPoints = 1300;
        ProfileScene* profile = openProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_FLOAT_EQ(profile->getExperienceBar()->getPercentage(), percent) << points;
    }
}

TEST_F(ProfileSceneTest, TheAvatarShowsThroughTheWindowCoveringItsBack)
{
    // The player's photo is kept as the base64 text of the picture file, not as a file name.
    my_info.photo = engine::base64Encode(kAvatarPng);
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    engine::Sprite* avatar = profile->getAvatarSprite();
    // The back's size over a 50 x 25 picture.
    EXPECT_FLOAT_EQ(avatar->getScaleX(), backSize().width / 50);
    // Width and height are scaled apart, so the picture fills the back even when its shape
    // differs. The negative z-order then puts it behind the window it shows through.
    EXPECT_FLOAT_EQ(avatar->getScaleY(), backSize().height / 25);
    EXPECT_LT(avatar->getLocalZOrder(), 0);

    my_info.photo = "not a picture";
    profile = openProfile();
    EXPECT_EQ(profile->getAvatarSprite()->getPicture(), "Avtar_0.png");
}

TEST_F(ProfileSceneTest, AchievementsAreListedNewestFirstOnAlternatingBoxes)
{
    // Entries are stored oldest first, so the view lists them backwards. The oldest one also
    // passes through the article rule and shows as "You acquires an Orchid Mantis".
    achievementsData_var = {
        {"", "Spider_1_1", "You acquired a Orchid Mantis", "01 Jan 10:00 AM", 2},
        {"", "Matchbox_26", "You acquires a Matchbox", "02 Jan 11:00 AM", 4},
        {"", "WonBattle_1", "You won 1 battle.", "03 Jan 12:00 PM", 6},
    };
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    engine::ListView* list = profile->getAchievementsList();
    // Three entries give six items, as a line follows each row: entry n has its row at 2n and its
    // line at 2n + 1.
    ASSERT_EQ(list->getItemCount(), 6);
    const char* const pictures[] = {"Profile_Box_2.png", "Profile_Box_1.png", "Profile_Box_2.png"};
    const char* const texts[] = {"You won 1 battle.", "You acquires a Matchbox", "You acquires an Orchid Mantis"};
    const char* const times[] = {"03 Jan 12:00 PM", "02 Jan 11:00 AM", "01 Jan 10:00 AM"};
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        auto* row = dynamic_cast<engine::Layout*>(list->getItem(2 * entry));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getBackGroundImage(), pictures[entry]);
        EXPECT_NE(findLabel(texts[entry], row), nullptr);
        EXPECT_NE(findLabel(times[entry], row), nullptr);
        auto* line = dynamic_cast<engine::ImageView*>(list->getItem(2 * entry + 1));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getPicture(), "Profile_Box_line.png");
    }
}

TEST_F(ProfileSceneTest, MailOpensOnceAfterThePulseAndFallsBackToTheStorePage)
{
    const engine::Settings& settings = engine::Settings::get();
    const std::string mail = "mailto:" + settings.supportAddress + "?cc=&subject=" + settings.appDisplayName +
                             " Support &body=Please write below your feedback / issue:";
    for (bool mailOpens : {true, false}) {
        SCOPED_TRACE(mailOpens);
        // Clears the requests of the turn before, or its mail would be counted in the second turn
        // too.
        engine::System::reset();
        // Refuses the mail address in the second turn and opens any other. A refused request is
        // still listed, which is why the fallback expects the mail address first and the store
        // page after it.
        engine::System::setUrlOpener([&](const std::string& url) { return url != mail || mailOpens; });
        ProfileScene* profile = openProfile();
        ASSERT_NE(profile, nullptr);
        engine::Node* mailButton = profile->getViewButton(ProfileScene::kMailTag);
        tapAndStep(mailButton);
        advance(0.1);
        // This tap comes while the first is still waiting for its 0.3 seconds, and must not queue
        // another mail.
        tapAndStep(mailButton);
        EXPECT_TRUE(engine::System::requestedUrls().empty()) << "not before 0.3 s";
        advance(1);
        const std::vector<std::string> asked =
            mailOpens ? std::vector<std::string>{mail} : std::vector<std::string>{mail, settings.storePageUrl};
        EXPECT_EQ(engine::System::requestedUrls(), asked);
    }
}

TEST_F(ProfileSceneTest, MailIsNotSentWhenTheViewIsClosedFirst)
{
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    tapAndStep(profile->getViewButton(ProfileScene::kMailTag));
    // The mail is still waiting when the view closes, and has to be dropped with it.
    closeView();
    advance(1);
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(engine::System::requestedUrls().empty());
}

TEST_F(ProfileSceneTest, AnOpenPopupKeepsTheOtherButtonsFromActing)
{
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    press(profile->getViewButton(ProfileScene::kFeedbackTag));
    ASSERT_TRUE(profile->isFeedbackOpen());
    EXPECT_EQ(profile->getFeedbackLabel()->getString(), engine::Settings::get().supportAddress);
    EXPECT_FALSE(screens::panelIn()->getCloseItem()->isEnabled());
    // Edit and Mail lie under the popup; called anyway, they do nothing.
    profile->mainMenuAction(profile->getViewButton(ProfileScene::kEditTag));
    profile->mainMenuAction(profile->getViewButton(ProfileScene::kMailTag));
    advance(1);
    EXPECT_FALSE(profile->isEditorOpen());
    EXPECT_TRUE(engine::System::requestedUrls().empty());

    press(profile->getFeedbackBackItem());
    EXPECT_FALSE(profile->isFeedbackOpen());
    EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());

    openEditor(profile);
    ASSERT_TRUE(profile->isEditorOpen());
    EXPECT_TRUE(profile->getViewLayer()->hasZeroWorldScale());
    // The view's layer is hidden while the editor is up, so the handler is called directly to show
    // that it checks for an open editor itself.
    profile->mainMenuAction(profile->getViewButton(ProfileScene::kFeedbackTag));
    EXPECT_FALSE(profile->isFeedbackOpen());
}

struct LockCase {
    int32_t level;
    int lastAvailable;
};

TEST_F(ProfileSceneTest, AvatarsOpenWithTheLevel)
{
    // Avatars up to level + 4 are open, with 15 as the limit: level 1 opens 5, level 10 opens 14,
    // level 11 reaches 15 and level 40 stays there.
    for (const LockCase& c : {LockCase{1, 5}, LockCase{10, 14}, LockCase{11, 15}, LockCase{40, 15}}) {
        SCOPED_TRACE(c.level);
        my_info.level_no = c.level;
        ProfileScene* profile = openProfile();
        ASSERT_NE(profile, nullptr);
        for (int avatar = 1; avatar <= 15; ++avatar) {
            engine::Button* button = profile->getAvatarButton(avatar);
            const bool available = avatar <= c.lastAvailable;
            EXPECT_EQ(button->isTouchEnabled(), available) << avatar;
            EXPECT_EQ(button->getOpacity(), available ? 255 : 200) << avatar;
        }
    }
    // A tap on a locked avatar picks nothing.
    my_info.level_no = 1;
    ProfileScene* profile = openProfile();
    openEditor(profile);
    press(profile->getAvatarButton(6));
    // An empty text means that no pick is waiting to be stored.
    EXPECT_EQ(profile->getPendingPhoto(), "");
}

TEST_F(ProfileSceneTest, ThePickedAvatarIsStoredByOkAndKeptForTheNextOk)
{
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    openEditor(profile);
    press(profile->getAvatarButton(3));
    EXPECT_FLOAT_EQ(profile->getEditAvatarSprite()->getScaleX(), backSize().width / 50);
    EXPECT_EQ(my_info.photo, "old photo") << "nothing stored before OK";
    press(profile->getOkItem());
    EXPECT_EQ(my_info.photo, photoOf(3));
    EXPECT_EQ(stored("photo"), photoOf(3));
    EXPECT_FLOAT_EQ(profile->getAvatarSprite()->getScaleY(), backSize().height / 25);

    // This OK comes without a new pick and has to keep the stored photo, not replace it with an
    // empty one.
    openEditor(profile);
    press(profile->getOkItem());
    EXPECT_EQ(my_info.photo, photoOf(3));
}

TEST_F(ProfileSceneTest, ClosingTheViewDiscardsTheEdits)
{
    // Level 5 opens avatars 1 to 9, so the tap on 7 is a real pick that closing must drop.
    my_info.level_no = 5;
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    openEditor(profile);
    press(profile->getAvatarButton(7));
    pickCountry(profile, 9);
    tap(profile->getNameEditBox());
    engine::EditBox::getEditing()->typeText("X");
    closeView();
    step();
    EXPECT_FALSE(node_menu);
    EXPECT_EQ(my_info.photo, "old photo");
    EXPECT_EQ(my_info.country, 5);
    EXPECT_EQ(my_info.name, "Spinner");
    // The store held no name before, so finding one would mean that closing had saved.
    EXPECT_FALSE(engine::KeyValueStore::get().has("name"));
}

struct NameCase {
    const char* what;
    std::string stored;
    std::string typed;  // after clearing the box; "-" keeps what the box shows
    std::string saved;
};

TEST_F(ProfileSceneTest, TheNameBoxTakesTheFirstTenCharacters)
{
    // The limit counts code points, not bytes: the first ten characters of the multi-byte name
    // take 15 bytes and are all kept. A byte that is not valid UTF-8 is saved as the replacement
    // character U+FFFD. The literals are split before the letter d because d and e are hex digits
    // and would be read as part of the escape in front of them.
    const NameCase cases[] = {
        {"twelve letters", "Abcdefghijkl", "-", "Abcdefghij"},
        {"multi-byte letters",
         "\xC3\xA9t\xC3\xA9 \xE2\x9C\xBF Sp\xC3\xAF"
         "der!",
         "-",
         "\xC3\xA9t\xC3\xA9 \xE2\x9C\xBF Sp\xC3\xAF"
         "d"},
        {"a broken byte", "Ann\xE9", "-", "Ann\xEF\xBF\xBD"},
        {"an empty name", "Spinner", "", ""},
        {"typed past the limit", "Spinner", "Tarantulaaaaa", "Tarantulaa"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        my_info.name = c.stored;
        ProfileScene* profile = openProfile();
        ASSERT_NE(profile, nullptr);
        openEditor(profile);
        // With "-" the box keeps the stored name, so the limit is also checked on text that nobody
        // typed.
        if (c.typed != "-") {
            profile->getNameEditBox()->setText("");
            tap(profile->getNameEditBox());
            ASSERT_EQ(engine::EditBox::getEditing(), profile->getNameEditBox());
            engine::EditBox::getEditing()->typeText(c.typed);
        }
        press(profile->getOkItem());
        EXPECT_EQ(my_info.name, c.saved);
        EXPECT_EQ(stored("name"), c.saved);
        EXPECT_EQ(profile->getNameLabel()->getString(), c.saved);
    }
}

TEST_F(ProfileSceneTest, ChoosingTheLastCountryClosesTheDropDownAndOkStoresIt)
{
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    openEditor(profile);
    // The empty entry at the end of country_Names gets no row, so row 193 is the last.
    ASSERT_EQ(profile->getCountryListView()->getItemCount(), kCountries);
    pickCountry(profile, kCountries - 1);
    EXPECT_EQ(profile->getSelectedCountry(), 193);
    EXPECT_EQ(profile->getEditFlagSprite()->getPicture(), "MN_Flag_193.png");
    EXPECT_EQ(profile->getCountryLabel()->getString(), "Country 193");
    // Scale 0 is the closed drop-down and scale 1 the open one.
    EXPECT_EQ(profile->getCountryPanel()->getScale(), 0);
    auto checked = [&](int country) {
        engine::Node* row = profile->getCountryListView()->getItem(country);
        return row->getChildByTag<engine::CheckBox>(ProfileScene::kCheckBoxTag)->isSelected();
    };
    EXPECT_TRUE(checked(193));
    // Choosing a row has to uncheck the earlier one, as each row has a check box of its own.
    EXPECT_FALSE(checked(5));
    EXPECT_EQ(my_info.country, 5) << "nothing stored before OK";

    press(profile->getOkItem());
    EXPECT_EQ(my_info.country, 193);
    EXPECT_EQ(engine::KeyValueStore::get().getInt("country"), 193);
    EXPECT_EQ(profile->getFlagSprite()->getPicture(), "MN_Flag_193.png");
}

TEST_F(ProfileSceneTest, OkWithTheDropDownOpenSavesAndASecondOkDoesNothing)
{
    ProfileScene* profile = openProfile();
    ASSERT_NE(profile, nullptr);
    openEditor(profile);
    press(profile->getCountryItem());
    ASSERT_EQ(profile->getCountryPanel()->getScale(), 1);
    tapAndStep(profile->getOkItem());
    EXPECT_FALSE(profile->isEditorOpen());
    EXPECT_EQ(stored("name"), "Spinner");
    EXPECT_EQ(profile->getCountryPanel()->getScale(), 1) << "open again at the next opening";

    // The name is changed without the view knowing, so that another save would show: it would put
    // the box's Spinner back over Changed.
    my_info.name = "Changed";
    profile->editProfileMenuAction(profile->getOkItem());
    EXPECT_EQ(my_info.name, "Changed");
    EXPECT_EQ(stored("name"), "Spinner");
}

TEST_F(ProfileSceneTest, ACountryOutsideTheListReadsAsTheFirst)
{
    // 194 is the index of the empty last entry, so a check against the length of country_Names
    // would let it through; the number of real countries is the bound.
    for (int32_t country : {-1, kCountries, 100000}) {
        SCOPED_TRACE(country);
        my_info.country = country;
        ProfileScene* profile = openProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->getFlagSprite()->getPicture(), "MN_Flag_0.png");
        EXPECT_EQ(profile->getSelectedCountry(), 0);
        EXPECT_EQ(profile->getCountryLabel()->getString(), "Country 0");
    }
}

TEST_F(ProfileSceneTest, HowToPlayListsItsFourPagesAndIgnoresTaps)
{
    runScene(MenuScene::createScene(MenuView::kHowToPlay));
    ASSERT_TRUE(node_menu);
    EXPECT_EQ(node_menu->className(), std::string("HowToPlayScene"));
    EXPECT_EQ(node_menu->getLocalZOrder(), 5001);
    EXPECT_EQ(screens::panelIn()->getTitleLabel()->getString(), "How to Play");
    auto* list = findFirstOf<engine::ListView>(node_menu.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 4);
    for (int page = 0; page < 4; ++page) {
        auto* picture = dynamic_cast<engine::ImageView*>(list->getItem(page));
        EXPECT_EQ(picture->getPicture(), "HowToPlay_Info_" + std::to_string(page + 1) + ".png");
        EXPECT_FALSE(picture->isTouchEnabled());
    }
    // The first page 30 below the list's top, the next 20 below it.
    const engine::Widget* first = list->getItem(0);
    const engine::Widget* second = list->getItem(1);
    // Heights grow upwards, so the gap above the first page is the container's height less the
    // page's top edge, and the gap between pages is the first one's bottom edge less the second
    // one's top.
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getContentSize().height - first->getBoundingBox().getMaxY(), 30);
    EXPECT_FLOAT_EQ(first->getBoundingBox().getMinY() - second->getBoundingBox().getMaxY(), 20);

    // Scrolled past either end it stops there.
    for (int drags = 0; drags < 4; ++drags) drag({540, 300}, {540, 1700});
    // Dragging upwards leads to the far end and dragging down leads back to offset 0. A drag
    // covers 1400, and four together must exceed the scroll range, so a longer list would need
    // more of them.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), list->getMaxScrollOffset());
    for (int drags = 0; drags < 4; ++drags) drag({540, 1700}, {540, 300});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    // The pages take no touches, so the view must still be open after this tap; it goes away
    // through the panel's close button.
    tapAndStep(list->getItem(0));
    EXPECT_TRUE(node_menu);
    closeView();
    step();
    EXPECT_FALSE(node_menu);
}

}  // namespace
