#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Touch.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;

constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;

// How the design area maps onto the window.
enum class ResolutionPolicy { ExactFit };

// Bits of the GL surface that the app asks for before its view is made (recorded, headless).
struct GLContextAttrs {
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
};

// The window (or, headless, the frame size the host was given) and the design-size setting.
class GLView : public Ref {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static const GLContextAttrs& getGLContextAttrs();
    static GLView* create(const std::string& name);
    static GLView* createWithFrameSize(const std::string& name, const Size& frameSize);
    bool init() { return true; }
    const std::string& getName() const { return name_; }
    const Size& getFrameSize() const { return frameSize_; }
    void setFrameSize(const Size& size) { frameSize_ = size; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Window pixels (origin top left, y down) to design coordinates: each axis stretched.
    Vec2 windowToDesign(const Vec2& pixel) const;

private:
    GLView(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {}
    std::string name_;
    Size frameSize_;
    Size designSize_{kDesignWidth, kDesignHeight};
};

// Owns the running scene and steps frames:
// 1 actions, 2 per-frame updates, 3 timers, 4 main-thread queue, 5 pending scene replacement,
// 6 drawing hook, 7 release pool.
class Director {
public:
    static Director& get();
    static Director* getInstance() { return &get(); }
    ~Director();

    void runWithScene(Scene* scene);
    // Takes effect in step 5 of the next frame; the caller keeps running against the old scene.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    bool isReplacementPending() const { return static_cast<bool>(pending_); }

    // One frame with the given dt (seconds). Does nothing while the animation is stopped.
    void step(float dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    uint64_t getFrameCount() const { return frames_; }
    // True while a frame is being stepped.
    bool inFrame() const { return inFrame_; }

    void setOpenGLView(GLView* view) { view_ = view; }
    GLView* getOpenGLView() const { return view_.get(); }
    // Window size the view reports (the design size when there is no view).
    Size getFrameSize() const;
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setContentScaleFactor(float s) { contentScale_ = s; }
    float getContentScaleFactor() const { return contentScale_; }

    void setDrawHook(std::function<void(Scene&)> hook) { drawHook_ = std::move(hook); }

    // Touches and keys in design coordinates; dropped while a replacement is pending.
    void touchBegan(int id, Vec2 point);
    void touchMoved(int id, Vec2 point);
    void touchEnded(int id, Vec2 point);
    void touchCancelled(int id, Vec2 point);
    void keyReleased(int keyCode);
    TouchDispatcher& touchDispatcher() { return touches_; }

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }

    // Back to the start state: scenes released, timers, actions and touches gone.
    void reset();

    // Tests that play two devices in one process give each a director of its own and put the
    // one that steps in place of the other.
    static std::unique_ptr<Director> createForTests();
    static void swapForTests(std::unique_ptr<Director>& other);

private:
    Director();
    bool acceptsInput() const;
    void advanceFollowingClock(float dt);
    void applyPendingScene();

    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    RefPtr<GLView> view_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    TouchDispatcher touches_;
    std::function<void(Scene&)> drawHook_;
    bool animating_ = true;
    bool inFrame_ = false;
    float animationInterval_ = 1.0f / 60;
    float contentScale_ = 1;
    uint64_t frames_ = 0;
    double clockRemainderMs_ = 0;
};

}  // namespace engine
