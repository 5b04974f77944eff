#pragma once
#include <string>
#include <vector>

#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Touch.h"

// Base of every screen, menu view, overlay and the panel.
//
//   class MyScreen : public SceneFrame {
//   public:
//       static engine::Scene* createScene() { return SceneFrame::sceneWith<MyScreen>(); }
//       bool init() override { if (!SceneFrame::init()) return false; /* content */ return true; }
//   };
//
// SceneFrame::init() sets up the layer and the touch and back-key listeners; override the
// onTouches* / onKeyReleased handlers to act on them (the default key handler only logs).
// Tap handlers start with `engine::Node* button = tappedNode(sender); if (!button) return;`, then
// check their own locks (node_menu, an open popup) and answer with `buttonClickAction(button)`.
// Views built by a host (menu hub, care screen) are made with SceneFrame::createLayer<T>(...).
class SceneFrame : public engine::Layer {
public:
    bool init() override;
    const char* className() const override { return "SceneFrame"; }

    // A new scene holding one new, created T as its only layer (an empty scene when T fails).
    template <class T, class... Args>
    static engine::Scene* sceneWith(Args&&... args)
    {
        engine::Scene* scene = engine::Scene::create();
        if (T* layer = createLayer<T>(std::forward<Args>(args)...)) scene->addChild(layer);
        return scene;
    }
    // Constructed (members zero or empty), then created; null when creation fails.
    template <class T, class... Args>
    static T* createLayer(Args&&... args)
    {
        return engine::Ref::initAndAutorelease(new T(std::forward<Args>(args)...));
    }

    // True while the button still runs an action (its tap pulse): the tap must be ignored.
    static bool isButtonBusy(const engine::Node* button);
    // The tap preamble: the tapped node, or null when the sender is no node or still pulses.
    static engine::Node* tappedNode(engine::Ref* sender);
    // Tap sound and the 10 % pulse (0.2 s up, 0.2 s back); nothing while the button is busy.
    static void buttonClickAction(engine::Node* button);

    // Screen scale of a design length: width / 1080 and height / 1920 (divisors swap in landscape).
    static float screenScaleX();
    static float screenScaleY();
    // Gives the node the screen scale on both axes.
    static void applyScreenScale(engine::Node* node);
    // A label wider than `limit` is scaled uniformly to fit it; one that fits keeps scale 1.
    static void fitLabelWidth(engine::Label* label, float limit);
    // A name over a cell: wider than `widthLimit` it is scaled to that width; otherwise, taller
    // than `heightLimit`, to that height; else scale 1.
    static void fitLabelWidthOrHeight(engine::Label* label, float widthLimit, float heightLimit);
    // A horizontal bar filling from the left, centred on its back picture and added to it; a
    // missing front picture gives an empty bar, so its percentage still reads and writes.
    static engine::ProgressTimer* addProgressBar(engine::Node* back, engine::Sprite* front);
    // A button with one picture for both looks, tagged and placed. Without its picture an empty
    // button stands in, so menus, modes and taps still find every button.
    static engine::MenuItemImage* createButton(const std::string& picture, int tag, const engine::Vec2& place,
                                               const engine::MenuCallback& onTap = nullptr);
    // The game's text font, "ARLRDBD.TTF".
    static engine::Label* createLabel(const std::string& text, float fontSize);
    // A one-line box in the game's font, centred on its position, taking at most `maxCharacters`
    // characters; the keyboard's return key reads Done and ends the editing.
    static engine::EditBox* createTextBox(const engine::Size& size, int maxCharacters, float fontSize,
                                          const engine::Color3B& colour, engine::TextHAlignment alignment);
    // Popup and panel text colour where a screen gives no other.
    static constexpr engine::Color4B kPopupTextColour{144, 70, 39, 255};
    // "tap_button.mp3", once, at pitch 1, centred, full gain.
    static void playTapSound();

    const engine::Vec2& getTouchLocation() const { return touchLocation; }

protected:
    SceneFrame() = default;
    ~SceneFrame() override = default;

    virtual void onTouchesBegan(const std::vector<engine::Touch>& touches);
    virtual void onTouchesMoved(const std::vector<engine::Touch>& touches);
    virtual void onTouchesEnded(const std::vector<engine::Touch>& touches);
    // Logs "Key with keycode %d released"; screens that act on the back key override it (with an
    // empty body where the key is silent, as on the home screen).
    virtual void onKeyReleased(int keyCode);

    // Keeps a button built in a loop alive as long as this layer.
    void retainButton(engine::Node* button);

    // Tall-screen layout of a screen that replaces the running scene: its own vertical scale.
    void applyTallScreenLayout();
    // Full-screen picture at the design centre, stretched on tall screens; the first child.
    engine::Sprite* addFullScreenBackground(const std::string& picture);
    // The start of a screen about one spider (care, breeding): the move and gift hand-overs
    // cleared, the tall-screen layout, "Menu_BG.png" and a black shade over it.
    void addShadedSpiderScreenBackground();
    // A view's full-screen black background with the view's opacity, stretched on tall screens.
    engine::Node* addViewBackground(uint8_t opacity);
    // The two stopped particle systems of the screens ("Complete_Particle.plist" at z 51,
    // "YellowBlast.plist" at z 500).
    struct ScreenParticles {
        engine::ParticleSystem* complete = nullptr;
        engine::ParticleSystem* yellowBlast = nullptr;
    };
    ScreenParticles addScreenParticles();

    engine::Vec2 touchLocation;

private:
    engine::Vec2 toLayerSpace(const std::vector<engine::Touch>& touches) const;

    std::vector<engine::RefPtr<engine::Node>> retainedButtons;
};
