#pragma once
// The profile, view 3 of the menu hub: name, avatar through a window in the panel, flag, level,
// friend code, rank, the experience bar, the fight record, species and the achievements newest
// first; Edit opens the editor (ProfileSceneEditor.cpp), Feedback shows the support address and
// Mail opens a support mail. Only the editor's OK changes my_info; closing the view discards the
// edits.
#include <string>
#include <vector>

#include "PopupFrame.h"
#include "SceneFrame.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Widget.h"

class ProfileScene : public SceneFrame {
public:
    static constexpr int kEditTag = 1;
    static constexpr int kFeedbackTag = 2;
    static constexpr int kMailTag = 3;
    static constexpr int kOkTag = 1;
    static constexpr int kCountryTag = 2;
    static constexpr int kCheckBoxTag = 111;
    static constexpr float kMailDelaySeconds = 0.3f;

    bool init() override;
    const char* className() const override { return "ProfileScene"; }

    void createViewProfilePopup();
    void createEditProfilePopup();
    void createFeedbackPopup();
    // The panel picture with a window of the hole picture's shape, at maskPosition on the screen.
    engine::ClippingNode* Mask_View_Profile(const std::string& holePicture, const std::string& panelPicture,
                                            const engine::Vec2& windowPosition, const engine::Vec2& maskPosition,
                                            bool inverted);
    engine::ClippingNode* Mask_Edit_Profile(const std::string& holePicture, const std::string& panelPicture,
                                            const engine::Vec2& windowPosition, const engine::Vec2& maskPosition,
                                            bool inverted);

    void mainMenuAction(engine::Ref* sender);
    void displayFeedbackPopup();
    void closeFeedbackPopup();
    void feedbackMenuAction(engine::Ref* sender);

    void displayEditProfilePopup();
    void closeEditProfilePopup();
    void editProfileMenuAction(engine::Ref* sender);
    void mainAvtarAction(engine::Ref* sender, engine::Widget::TouchEventType type);
    void countryListAction(engine::Ref* sender, engine::ListView::EventType type);

    bool isEditorOpen() const { return editLayer && editLayer->getScale() > 0; }
    bool isFeedbackOpen() const { return feedback.isShowing(); }

    engine::Layer* getViewLayer() const { return viewLayer; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Label* getLevelLabel() const { return levelLabel; }
    engine::Label* getFriendCodeLabel() const { return friendCodeLabel; }
    engine::Label* getRankLabel() const { return rankLabel; }
    engine::Label* getFightsLabel() const { return fightsLabel; }
    engine::Label* getWinRateLabel() const { return winRateLabel; }
    engine::Label* getSpeciesLabel() const { return speciesLabel; }
    engine::Sprite* getFlagSprite() const { return flagSprite; }
    engine::Sprite* getAvatarSprite() const { return avatarSprite; }
    engine::ProgressTimer* getExperienceBar() const { return experienceBar; }
    engine::ListView* getAchievementsList() const { return achievementsList; }
    engine::MenuItemImage* getViewButton(int tag) const;
    engine::Label* getFeedbackLabel() const { return feedbackLabel; }
    engine::MenuItemImage* getFeedbackBackItem() const { return feedbackBackItem; }

    engine::Layer* getEditLayer() const { return editLayer; }
    engine::EditBox* getNameEditBox() const { return nameEditBox; }
    int32_t getSelectedCountry() const { return selectedCountry; }
    engine::Sprite* getEditFlagSprite() const { return editFlagSprite; }
    engine::Sprite* getEditAvatarSprite() const { return editAvatarSprite; }
    engine::Label* getCountryLabel() const { return countryLabel; }
    engine::Sprite* getCountryPanel() const { return countryPanel; }
    engine::ListView* getCountryListView() const { return countryListView; }
    engine::MenuItemImage* getOkItem() const { return okItem; }
    engine::MenuItemImage* getCountryItem() const { return countryItem; }
    // Avatar button 1 to 15; null past them.
    engine::Button* getAvatarButton(int avatar) const;
    const std::string& getPendingPhoto() const { return pendingPhoto; }

protected:
    ProfileScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    void addViewTexts();
    void addExperienceBar();
    void addViewButtons();
    void fillAchievementsList();
    engine::Widget* createAchievementRow(size_t index);
    engine::Label* addPanelLabel(const std::string& text, const engine::Vec2& place, float fontSize,
                                 const engine::Color4B& colour, float widthLimit);
    void addCountryButton(engine::Menu* menu);
    void fillCountryList();
    void addNameBox();
    void addAvatarGrid();
    // Shows the avatar of `photo` in `sprite`, covering `back` exactly.
    static void showPhoto(engine::Sprite* sprite, engine::Sprite* back, const std::string& photo);
    static void showCountryCheck(engine::Widget* item, bool checked);
    void openSupportMailSoon();
    // The panel drawn everywhere but where the hole picture is, clipped to the panel's own shape.
    static engine::ClippingNode* createWindowMask(const std::string& holePicture, const std::string& panelPicture,
                                                  const engine::Vec2& windowPosition, const engine::Vec2& maskPosition,
                                                  bool inverted);
    // Every part of the view is laid out on its picture, even when the picture is missing.
    static engine::Sprite* pictureOrEmpty(const std::string& picture);
    // A vertical list that stops at its ends, clips and keeps its touches; the editor's lists show
    // a green scroll bar that never hides.
    static engine::ListView* createList(const engine::Size& size, const engine::Vec2& place, bool showsScrollBar);

    engine::Layer* viewLayer = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* friendCodeLabel = nullptr;
    engine::Label* rankLabel = nullptr;
    engine::Label* fightsLabel = nullptr;
    engine::Label* winRateLabel = nullptr;
    engine::Label* speciesLabel = nullptr;
    engine::Sprite* viewPanel = nullptr;
    engine::Sprite* experienceBarBack = nullptr;
    engine::Sprite* flagSprite = nullptr;
    engine::Sprite* photoBack = nullptr;
    engine::Sprite* avatarSprite = nullptr;
    std::string pendingPhoto;
    engine::ProgressTimer* experienceBar = nullptr;
    engine::RefPtr<engine::ClippingNode> viewMask;
    engine::ListView* achievementsList = nullptr;
    std::vector<engine::RefPtr<engine::MenuItemImage>> viewMenuItems;
    engine::Menu* viewMenu = nullptr;

    PopupFrame feedback;
    engine::Label* feedbackLabel = nullptr;
    engine::MenuItemImage* feedbackBackItem = nullptr;

    engine::Layer* editLayer = nullptr;
    engine::EditBox* nameEditBox = nullptr;
    int32_t selectedCountry = 0;
    engine::Sprite* editPanel = nullptr;
    engine::Sprite* editFlagSprite = nullptr;
    engine::Sprite* editPhotoBack = nullptr;
    engine::Sprite* editAvatarSprite = nullptr;
    engine::Sprite* countryPanel = nullptr;
    engine::Label* countryLabel = nullptr;
    engine::ListView* countryListView = nullptr;
    engine::RefPtr<engine::ClippingNode> editMask;
    engine::MenuItemImage* okItem = nullptr;
    engine::MenuItemImage* countryItem = nullptr;
    std::vector<engine::Button*> avatarButtons;
};
