/*
 * Runs the game frame by frame and passes input to the running scene. step() moves the clock,
 * actions, updates, timers and the main queue forward, and only then swaps in a scene that
 * replaceScene() left pending, so a change of scene falls at one fixed point of the frame. Touches
 * and keys reach the dispatcher only while a scene runs and no replacement waits. GLView supplies
 * the frame and design sizes that turn window pixels into design coordinates.
 */
#include "platform/engine/Director.h"

#include <cmath>
#include "platform/engine/Action.h"
#include "platform/engine/Clock.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"

namespace engine {

// --- GLView -----------------------------------------------------------------------------------

namespace {
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }

const GLContextAttrs& GLView::getGLContextAttrs() { return contextAttrs(); }

GLView* GLView::create(const std::string& name) { return createWithFrameSize(name, {kDesignWidth, kDesignHeight}); }

GLView* GLView::createWithFrameSize(const std::string& name, const Size& frameSize) {
    auto* view = new GLView(name, frameSize);
    view->autorelease();
    return view;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) { designSize_ = {width, height}; }

Vec2 GLView::windowToDesign(const Vec2& pixel) const {
    // An empty frame would divide by zero, so the pixel comes back unscaled and with y still
    // pointing down.
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return pixel;
    // With a 540x960 frame and the 1080x1920 design size, pixel (270, 240) becomes (540, 1440): y
    // is flipped first, then scaled.
    return {pixel.x * designSize_.width / frameSize_.width,
            (frameSize_.height - pixel.y) * designSize_.height / frameSize_.height};
}

// --- Director ---------------------------------------------------------------------------------

Director::Director() : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()) {}

namespace {
// Returned by reference so that get() and swapForTests() can both put another director in the
// slot.
Director*& installedDirector() {
    static Director* director = nullptr;
    return director;
}
}  // namespace

Director& Director::get() {
    // Never destroyed: nodes still alive at exit unregister from it in their destructors.
    Director*& director = installedDirector();
    if (!director) director = new Director();
    return *director;
}

Director::~Director() = default;

std::unique_ptr<Director> Director::createForTests() { return std::unique_ptr<Director>(new Director()); }

void Director::swapForTests(std::unique_ptr<Director>& other) {
    // get() creates a director if there is none yet, so the caller has one to take over. Ownership
    // crosses here: the slot takes the one from other, and other now owns the former one.
    Director* current = &get();
    installedDirector() = other.release();
    other.reset(current);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    // Set before onEnter(), so a replaceScene() called from there finds a running scene and
    // becomes pending.
    running_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    // Asking for the running scene does nothing, unless another scene is pending; then it takes
    // that scene's place.
    if (!scene || (scene == running_.get() && !pending_)) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // The last request before the swap wins; a scene overwritten here is not entered.
    pending_ = scene;
}

void Director::applyPendingScene() {
    if (!pending_) return;
    RefPtr<Scene> old = running_;
    running_ = pending_;
    // Cleared before the scene callbacks run, so a replacement requested inside them is kept for
    // the next frame.
    pending_ = RefPtr<Scene>();
    touches_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
        // Freed when the pool drains at the end of this frame.
        old->retain();
        old->autorelease();
    }
    running_->onEnter();
}

void Director::advanceFollowingClock(float dt) {
    ManualClock* clock = manualClock();
    if (!clock || !clock->followsFrames()) return;
    // Whole milliseconds move the clock; the fraction is carried to the next frame.
    clockRemainderMs_ += dt * 1000.0;
    // A dt of 1/60 s is about 16.67 ms: the first frame moves the clock 16 ms and carries 0.67,
    // the second reaches 17.33 and moves it 17.
    double whole = std::floor(clockRemainderMs_);
    clockRemainderMs_ -= whole;
    clock->advanceMillis(static_cast<int64_t>(whole));
}

void Director::step(float dt) {
    if (!animating_) return;
    inFrame_ = true;
    ++frames_;
    advanceFollowingClock(dt);
    actions_->step(dt);
    scheduler_->runUpdates(dt);
    scheduler_->runTimers(dt);
    MainQueue::drain();
    // Comes after the callbacks above, which therefore finish against the old scene, and before
    // the hook, which already draws the new one.
    applyPendingScene();
    if (drawHook_ && running_) drawHook_(*running_);
    scheduler_->endFrame();
    // Cleared before the pool drains, so destructors run by the drain see inFrame() as false.
    inFrame_ = false;
    ReleasePool::drain();
}

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : Size{kDesignWidth, kDesignHeight}; }

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size{kDesignWidth, kDesignHeight};
}

bool Director::acceptsInput() const { return running_ && !pending_; }

void Director::touchBegan(int id, Vec2 point) {
    if (acceptsInput()) touches_.touchBegan(id, point);
}

void Director::touchMoved(int id, Vec2 point) {
    if (acceptsInput()) touches_.touchMoved(id, point);
}

void Director::touchEnded(int id, Vec2 point) {
    if (acceptsInput()) touches_.touchEnded(id, point);
}

void Director::touchCancelled(int id, Vec2 point) {
    if (acceptsInput()) touches_.touchCancelled(id, point);
}

void Director::keyReleased(int keyCode) {
    if (acceptsInput()) touches_.keyReleased(keyCode);
}

void Director::reset() {
    touches_.reset();
    RefPtr<Scene> old = running_;
    running_ = RefPtr<Scene>();
    pending_ = RefPtr<Scene>();
    if (old) {
        old->onExit();
        old->cleanup();
    }
    // Lets go of the scene before the clears below, so they also remove what its teardown may have
    // added.
    old = RefPtr<Scene>();
    // Both managers are emptied, not replaced, so references from actionManager() and scheduler()
    // stay valid.
    actions_->clear();
    scheduler_->clear();
    ReleasePool::drainAll();
    view_ = RefPtr<GLView>();
    drawHook_ = nullptr;
    animating_ = true;
    inFrame_ = false;
    animationInterval_ = 1.0f / 60;
    contentScale_ = 1;
    frames_ = 0;
    clockRemainderMs_ = 0;
}

}  // namespace engine
