#pragma once

namespace engine {

// The game's application object derives from this; the host runs its launch step once the
// start hook has created it, and the lifecycle callbacks when the app moves to the background
// and back.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    // Returns false when the app cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void setAnimationInterval(float interval);

    // The lifecycle callbacks as a phone sends them: each only when the app changes side, so a
    // stop in the background sends nothing more.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

private:
    bool inBackground_ = false;
};

}  // namespace engine
