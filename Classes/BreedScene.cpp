/*
 * Builds the breeding screen and handles its taps, from picking a partner to agreeing to the
 * price. createBreedPopup copies the selected spider, then makes an item for each eligible partner
 * together with a hidden menu of that pair's offspring. partnerItems, partnerPositions and
 * pairMenus run in parallel, and selectedPartner is a 1-based place in them, 0 meaning none.
 * Tapping a partner reveals its offspring menu, tapping an offspring sets breedCost and reveals
 * the Breed button, and that button fills offspringTemplate and opens the confirm popup, which is
 * handed breedSpider to call. Each step relies on state left by the one before.
 */
#include "BreedScene.h"

#include <algorithm>
#include <array>

#include "GameCatalogues.h"
#include "ScreenRoutes.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr uint8_t kDisabledButtonOpacity = 150;
constexpr float kBigSpiderScale = 0.55f;
constexpr float kPartnerItemSpiderScale = 0.3f;
constexpr float kOffspringSpiderScale = 0.45f;
constexpr float kOffspringLeafScale = 1.2f;
constexpr float kPageButtonGap = 750;
constexpr float kBreedFontSize = 62;
constexpr float kBreedTextLimit = 475;
constexpr float kNameFontSize = 32;
constexpr float kNameTextLimit = 190;
constexpr int kPartnerColumns = 4;
constexpr float kPartnerStep = 178;
constexpr const char* kOffspringSpiderName = "spider";
constexpr const char* kInformationName = "information";

// Both places are design coordinates and must pass through scaled() before setPosition, since each
// axis has its own screen factor.
const engine::Vec2 kMySpiderPlace{288.56369f, 1570.984985f};
const engine::Vec2 kPartnerPlace{793.125732f, 1570.984985f};

// A design point at the screen scale.
engine::Vec2 scaled(const engine::Vec2& point)
{
    return {point.x * SceneFrame::screenScaleX(), point.y * SceneFrame::screenScaleY()};
}

// Far outside the screen, so that an item of another page can be neither seen nor tapped.
engine::Vec2 offScreen()
{
    // The random part need not be remembered: an item's real place is kept in partnerPositions,
    // and changePage restores it from there.
    engine::Random& random = engine::Random::get();
    const int x = 9000 + random.randomInt(0, 999);
    const int y = 9000 + random.randomInt(0, 999);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The places of one, two or four offspring.
std::vector<engine::Vec2> offspringPlaces(size_t count)
{
    // The layouts centre on x 540: two leaves stand 170 to either side, at 370 and 710, and four
    // use the same columns 125 above and below y 1069, at 1194 and 944. Any other count gives an
    // empty list, and createSpiderPair then adds no leaves.
    switch (count) {
    case 1:
        return {{540, 1069}};
    case 2:
        return {{370, 1069}, {710, 1069}};
    case 4:
        return {{370, 1194}, {710, 1194}, {370, 944}, {710, 944}};
    default:
        return {};
    }
}

// One picture serves all three states, so a disabled button differs only by its lower opacity. The
// result is null when the item cannot be created, and callers must check for that.
engine::MenuItemImage* imageButton(const std::string& picture, int tag, engine::MenuCallback onTap)
{
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, picture, std::move(onTap));
    if (!item) return nullptr;
    item->setTag(tag);
    item->setDisabledImageOpacity(kDisabledButtonOpacity);
    SceneFrame::applyScreenScale(item);
    return item;
}

engine::Label* brownLabel(const std::string& text, float fontSize)
{
    engine::Label* label = SceneFrame::createLabel(text, fontSize);
    label->setTextColor(SceneFrame::kPopupTextColour);
    return label;
}

// Drops the spider's type: offspring and prices are worked out from number and colour alone.
SpiderVariant variantOf(const SpiderData& spider)
{
    return {spider.spiderData.spiderNo, spider.spiderData.spiderColor};
}

// A spider's animation, or (logged by SpiderLooks) an empty stand-in of the same name and tag.
engine::Node* spiderLook(const std::string& atlas, float scale)
{
    engine::Node* look = SpiderLooks::createAnimation(atlas);
    // Callers use the result unchecked, and createSpiderPair stores the offspring's colour as this
    // node's tag, so a node has to exist even when there is no animation to show.
    if (!look) look = engine::Node::create();
    look->setScale(scale);
    return look;
}

}  // namespace

engine::Scene* BreedScene::createScene() { return SceneFrame::sceneWith<BreedScene>(); }

bool BreedScene::init()
{
    if (!SceneFrame::init()) return false;
    addShadedSpiderScreenBackground();

    // Has to stay ahead of createBreedPopup, which already asks breeding for the candidates of the
    // listed partners.
    breeding.setSpiderColors();
    createBreedPopup();
    createConfirmPopup();

    breedPanel = TopBottomPanel::create(PanelMode::kClose);
    if (breedPanel) {
        addChild(breedPanel, TopBottomPanel::kZOrder);
        breedPanel->changeTitle("Breed");
    }
    return true;
}

// --- the partner list --------------------------------------------------------------------------

bool BreedScene::isPartner(const SpiderData& spider, size_t index)
{
    // The index is 0-based and currentSelectedSpider 1-based: with spider 3 selected, index 2 is
    // left out, so a spider is not paired with itself. Growth must be at least 100.
    return static_cast<int32_t>(index) != currentSelectedSpider - 1 &&
           spider.spiderData.spiderType != kLegendarySpiderType && spider.growth > 99 && spider.isTamed;
}

void BreedScene::createBreedPopup()
{
    selectedPair = -1;
    breedLayer = engine::Layer::create();
    addChild(breedLayer);
    const auto count = static_cast<int32_t>(spiderData_var.size());
    if (currentSelectedSpider < 1 || currentSelectedSpider > count) {
        engine::log("Breeding: no spider %d in the list of %d, nothing to breed", currentSelectedSpider, count);
        // The buttons are built even with nothing to breed, so navigationMenu and breedMenu exist
        // on this path too. pageCount is still 1 here, which hides the page buttons.
        createPageButtons();
        createBreedButton();
        return;
    }
    mySpider = spiderData_var[static_cast<size_t>(currentSelectedSpider - 1)];

    if (engine::Sprite* popupPicture = engine::Sprite::create("Breed_Popup.png")) {
        popupPicture->setPosition(scaled({540, 1020}));
        applyScreenScale(popupPicture);
        breedLayer->addChild(popupPicture);
    }
    mySpiderAnimation = SpiderLooks::createAnimation(mySpider.spiderData);
    if (mySpiderAnimation) {
        mySpiderAnimation->setScale(kBigSpiderScale);
        mySpiderAnimation->setPosition(scaled(kMySpiderPlace));
        breedLayer->addChild(mySpiderAnimation);
    }

    pageCount = 1;
    currentPage = 1;
    partnerMenu = engine::Menu::create();
    partnerMenu->setPosition(0, 0);
    breedLayer->addChild(partnerMenu);
    for (size_t index = 0; index < spiderData_var.size(); ++index)
        if (isPartner(spiderData_var[index], index)) addPartner(index);
    const int partners = static_cast<int>(partnerItems.size());
    // Rounds up: 8 partners give 15 / 8 = 1 page and 9 give 16 / 8 = 2. With no partners 7 / 8 is
    // 0, which is raised to 1. This must come before createPageButtons, which reads pageCount.
    pageCount = std::max(1, (partners + kPartnersPerPage - 1) / kPartnersPerPage);

    createPageButtons();
    createBreedButton();
}

void BreedScene::addPartner(size_t index)
{
    const SpiderInfo& partner = spiderData_var[index].spiderData;
    const int n = static_cast<int>(partnerItems.size()) + 1;
    engine::MenuItemImage* item =
        engine::MenuItemImage::create("Breed_Brown.png", "Breed_Green.png", "Breed_Green.png",
                                      [this](engine::Ref* sender) { spiderMenuAction(sender); });
    // Leaving before anything is stored keeps the three parallel vectors equally long, and the
    // next partner takes this number instead.
    if (!item) return;
    applyScreenScale(item);
    item->setTag(n);
    // The name carries the atlas to spiderMenuAction, which makes the large partner animation from
    // it.
    item->setName(SpiderLooks::atlasName(partner));
    engine::Node* look = spiderLook(item->getName(), kPartnerItemSpiderScale);
    look->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(look);

    // Fills rows of four from the top left. For n = 6, onPage is 5, so column 1 and row 1 give x =
    // 270 + 178 = 448 and y = 590 - 178 = 412. For n = 9, onPage is 0 again, the same place as the
    // first item; that is why items past the first page start off screen while their true place is
    // stored.
    const int onPage = (n - 1) % kPartnersPerPage;
    const engine::Vec2 place = scaled({270 + kPartnerStep * static_cast<float>(onPage % kPartnerColumns),
                                       590 - kPartnerStep * static_cast<float>(onPage / kPartnerColumns)});
    partnerPositions.push_back(place);
    item->setPosition(n > kPartnersPerPage ? offScreen() : place);
    partnerItems.emplace_back(item);
    partnerMenu->addChild(item);

    engine::log("Call Spider Pair");
    createSpiderPair(static_cast<int>(index) + 1);
    engine::log("Call Spider Pair Complete");
}

void BreedScene::createSpiderPair(int partnerSpider)
{
    const auto count = static_cast<int>(spiderData_var.size());
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    // Every pair menu is built at scale 0 and shares the same area; spiderMenuAction shows just
    // the one of the chosen partner.
    menu->setScale(0);
    breedLayer->addChild(menu);
    // Stored before the range check, so even a partner without offspring has a menu at its own
    // index.
    pairMenus.emplace_back(menu);
    if (partnerSpider < 1 || partnerSpider > count) return;

    const SpiderData& partner = spiderData_var[static_cast<size_t>(partnerSpider - 1)];
    const std::vector<SpiderVariant> candidates = breeding.offspringCandidates(variantOf(mySpider), variantOf(partner));
    const std::vector<engine::Vec2> places = offspringPlaces(candidates.size());
    // The bound is places, which is either as long as candidates or empty, so candidates[i] stays
    // in range and an unexpected count shows nothing.
    for (size_t i = 0; i < places.size(); ++i) {
        const SpiderVariant offspring = candidates[i];
        engine::MenuItemImage* leaf = engine::MenuItemImage::create(
            "Breed_Leaf.png", "Breed_Leaf.png", [this](engine::Ref* sender) { spiderPairMenuAction(sender); });
        if (!leaf) continue;
        leaf->setScale(kOffspringLeafScale * screenScaleX(), kOffspringLeafScale * screenScaleY());
        // The leaf's tag holds the offspring's number and the tag of its spider child holds the
        // colour. The tap handlers rebuild the offspring from these two, so neither tag may be
        // used for anything else.
        leaf->setTag(offspring.spiderNo);
        leaf->setPosition(scaled(places[i]));
        const engine::Size& leafSize = leaf->getContentSize();

        engine::Node* look =
            spiderLook(SpiderLooks::atlasName(offspring.spiderNo, offspring.spiderColor, kCommonSpiderType),
                       kOffspringSpiderScale);
        look->setName(kOffspringSpiderName);
        look->setTag(offspring.spiderColor);
        look->setPosition(leafSize.width * 0.5f, leafSize.height * 0.4f);
        leaf->addChild(look);

        if (engine::Sprite* information = engine::Sprite::create("Breed_Information.png")) {
            information->setName(kInformationName);
            information->setAnchorPoint({0.5f, 0});
            information->setPosition(leafSize.width * 0.5f, leafSize.height * 0.7f);
            information->setVisible(false);
            const SpiderInitiallyData* info =
                GameCatalogues::findSpiderTemplate(offspring.spiderNo, offspring.spiderColor, kCommonSpiderType);
            // An offspring without a template gets an empty name but can still be tapped.
            engine::Label* name = brownLabel(info ? info->name : "", kNameFontSize);
            name->setPosition(information->getContentSize().width * 0.5f, 72);
            fitLabelWidth(name, kNameTextLimit);
            information->addChild(name);
            leaf->addChild(information);
        }
        // Leaves must remain the menu's only children, because selectedPair is an index into its
        // child list.
        menu->addChild(leaf);
    }
}

void BreedScene::createPageButtons()
{
    auto onTap = [this](engine::Ref* sender) { navigationMenuAction(sender); };
    prevItem = imageButton("Breed_Prev.png", kPrevTag, onTap);
    nextItem = imageButton("Breed_Next.png", kNextTag, onTap);
    std::vector<engine::MenuItem*> items;
    for (engine::MenuItemImage* item : {prevItem, nextItem})
        if (item) items.push_back(item);
    navigationMenu = engine::Menu::createWithArray(items);
    navigationMenu->alignItemsHorizontallyWithPadding(kPageButtonGap);
    navigationMenu->setPosition(scaled({540, 510}));
    breedLayer->addChild(navigationMenu);
    // A single page needs no page buttons, so the whole menu is scaled away. The screen opens on
    // page 1, hence Previous starts disabled and Next depends on there being a second page.
    if (pageCount == 1) navigationMenu->setScale(0);
    if (prevItem) prevItem->setEnabled(false);
    if (nextItem) nextItem->setEnabled(pageCount > 1);
}

void BreedScene::createBreedButton()
{
    breedMenu = engine::Menu::create();
    breedMenu->setPosition(scaled({540, 260}));
    // Hidden until spiderPairMenuAction finds a price for the chosen offspring; until then the
    // label shows the initial cost of 0.
    breedMenu->setScale(0);
    breedLayer->addChild(breedMenu);
    breedItem = imageButton("Breed_Breed.png", 1, [this](engine::Ref* sender) { breedMenuAction(sender); });
    if (!breedItem) return;
    const engine::Size& size = breedItem->getContentSize();
    breedLabel = brownLabel(format("Breed (%dc)", breedCost), kBreedFontSize);
    breedLabel->setPosition(size.width * 0.5f, size.height * 0.6f);
    fitLabelWidth(breedLabel, kBreedTextLimit);
    breedItem->addChild(breedLabel);
    breedMenu->addChild(breedItem);
}

void BreedScene::changePage(int from, int to)
{
    const int partners = static_cast<int>(partnerItems.size());
    for (int page : {from, to}) {
        // Item numbers are 1-based and end is exclusive. With 11 partners, going from page 1 to 2
        // moves items 1 to 8 off screen, as end is min(9, 12) = 9, then places items 9 to 11, as
        // end is min(17, 12) = 12. The two pages must differ, because a page equal to `from` is
        // always moved away.
        const int first = (page - 1) * kPartnersPerPage + 1;
        const int end = std::min(first + kPartnersPerPage, partners + 1);
        engine::log("For Close Start : %d , End : %d", first, end);
        for (int n = std::max(first, 1); n < end; ++n) {
            const size_t i = static_cast<size_t>(n - 1);
            partnerItems[i]->setPosition(page == from ? offScreen() : partnerPositions[i]);
        }
    }
}

// --- taps --------------------------------------------------------------------------------------

bool BreedScene::acceptsTaps() const { return !node_menu && !confirm.isShowing(); }

engine::MenuItemImage* BreedScene::chosenOffspring() const
{
    // Returns null until both a partner and an offspring are chosen. selectedPartner is a valid
    // index here because spiderMenuAction checks the tag against partnerItems, which grows
    // together with pairMenus.
    if (selectedPartner < 1 || selectedPair < 0) return nullptr;
    const auto& leaves = pairMenus[static_cast<size_t>(selectedPartner - 1)]->getChildren();
    if (static_cast<size_t>(selectedPair) >= leaves.size()) return nullptr;
    return dynamic_cast<engine::MenuItemImage*>(leaves[static_cast<size_t>(selectedPair)]);
}

void BreedScene::setOffspringChosen(engine::MenuItemImage* offspring, bool chosen)
{
    // Null is accepted so that callers can pass chosenOffspring() straight in when nothing is
    // chosen yet.
    if (!offspring) return;
    if (chosen)
        offspring->selected();
    else
        offspring->unselected();
    if (engine::Node* information = offspring->getChildByName(kInformationName)) information->setVisible(chosen);
}

void BreedScene::spiderMenuAction(engine::Ref* sender)
{
    engine::Node* item = tappedNode(sender);
    if (!item || !acceptsTaps()) return;
    const int tag = item->getTag();
    if (tag < 1 || tag > static_cast<int>(partnerItems.size())) return;
    playTapSound();

    // Undoes the previous choice before selectedPartner changes: chosenOffspring() reads both
    // selectedPartner and selectedPair, so after either is overwritten the old leaf could no
    // longer be found and would stay highlighted.
    if (selectedPartner != 0) {
        partnerItems[static_cast<size_t>(selectedPartner - 1)]->setEnabled(true);
        pairMenus[static_cast<size_t>(selectedPartner - 1)]->setScale(0);
        setOffspringChosen(chosenOffspring(), false);
        selectedPair = -1;
    }
    selectedPartner = tag;
    pairMenus[static_cast<size_t>(tag - 1)]->setScale(1);
    // Disabling the chosen item shows its green picture and marks it as the current partner;
    // choosing another one enables it again.
    partnerItems[static_cast<size_t>(tag - 1)]->setEnabled(false);

    if (partnerAnimation) partnerAnimation->removeFromParent();
    partnerAnimation = SpiderLooks::createAnimation(item->getName());
    if (partnerAnimation) {
        partnerAnimation->setScale(kBigSpiderScale);
        partnerAnimation->setPosition(scaled(kPartnerPlace));
        breedLayer->addChild(partnerAnimation);
    }
    // The price belonged to an offspring of the previous partner, so the Breed button stays hidden
    // until a new offspring is chosen.
    breedMenu->setScale(0);
}

void BreedScene::spiderPairMenuAction(engine::Ref* sender)
{
    engine::Node* node = tappedNode(sender);
    auto* leaf = dynamic_cast<engine::MenuItemImage*>(node);
    if (!leaf || !acceptsTaps()) return;
    playTapSound();
    const engine::Node* look = leaf->getChildByName(kOffspringSpiderName);
    const SpiderVariant offspring{leaf->getTag(), look ? look->getTag() : 0};

    // The old leaf is cleared while selectedPair still points at it. Tapping the leaf already
    // chosen turns it off and on again, so it ends up chosen.
    setOffspringChosen(chosenOffspring(), false);
    setOffspringChosen(leaf, true);
    const auto& siblings = leaf->getParent()->getChildren();
    selectedPair = static_cast<int>(std::find(siblings.begin(), siblings.end(), leaf) - siblings.begin());

    const std::optional<int32_t> cost = breeding.breedingCost(variantOf(mySpider), offspring);
    breedCost = cost.value_or(0);
    if (breedLabel) {
        breedLabel->setString(format("Breed (%dc)", breedCost));
        fitLabelWidth(breedLabel, kBreedTextLimit);
    }
    // An offspring outside the tables has no price: it cannot be bred.
    breedMenu->setScale(cost ? 1.0f : 0.0f);
}

void BreedScene::breedMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || !acceptsTaps()) return;
    buttonClickAction(button);
    engine::MenuItemImage* leaf = chosenOffspring();
    const engine::Node* look = leaf ? leaf->getChildByName(kOffspringSpiderName) : nullptr;
    if (!look) return;
    // The template is looked up again from the leaf's two tags and copied into offspringTemplate
    // before the offer opens, because breedSpider runs later, from the popup's answer, and reads
    // it there.
    const SpiderInitiallyData* found =
        GameCatalogues::findSpiderTemplate(leaf->getTag(), look->getTag(), kCommonSpiderType);
    if (!found) return;
    offspringTemplate = *found;
    displayConfirmPopup(BreedConfirmPopup::kOffer);
}

void BreedScene::navigationMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || !acceptsTaps()) return;
    buttonClickAction(button);
    // changePage needs the page being left, so it is saved before currentPage moves. Going from
    // page 1 to 2 of 2 enables Previous and disables Next; on a middle page both stay enabled. The
    // chosen partner and offspring are not touched by paging.
    const int from = currentPage;
    if (button->getTag() == kPrevTag && currentPage > 1) {
        --currentPage;
        changePage(from, currentPage);
        nextItem->setEnabled(true);
        if (currentPage == 1) prevItem->setEnabled(false);
    } else if (button->getTag() == kNextTag && currentPage < pageCount) {
        ++currentPage;
        changePage(from, currentPage);
        prevItem->setEnabled(true);
        if (currentPage == pageCount) nextItem->setEnabled(false);
    }
}

// --- the confirm popup -------------------------------------------------------------------------

void BreedScene::createConfirmPopup()
{
    confirm.createConfirmPopup(this, [this](engine::Ref* sender) { confirmMenuAction(sender); });
}

void BreedScene::displayConfirmPopup(int code, const std::string& outcome)
{
    // The outcome text is ignored for the offer, which builds its own question from breedCost.
    const bool offer = code == BreedConfirmPopup::kOffer;
    confirm.displayConfirmPopup(code,
                                offer ? format("Breed these spiders at\na cost of %d Coins?", breedCost) : outcome);
}

void BreedScene::confirmMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    // acceptsTaps() cannot be used here: it refuses taps while the confirm popup shows, which is
    // just when these buttons are tapped.
    if (!button || node_menu) return;
    buttonClickAction(button);
    confirm.actOn(button->getTag(), [this] { breedSpider(); });
}

void BreedScene::breedSpider()
{
    // Relies on breedCost from spiderPairMenuAction and offspringTemplate from breedMenuAction.
    // The result goes to the confirm popup, which turns from the offer to the outcome.
    confirm.displayBreedResult(breeding.breedSpider(offspringTemplate, breedCost, SpiderBreeding::Discovery::Silent));
}
