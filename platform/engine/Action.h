/*
 * Declares the actions that change a node over time, in three families: instants, intervals and
 * composites that hold other actions. Objects come from the static create() functions, since the
 * constructors of the concrete classes are not public. Whoever runs an action calls
 * startWithTarget() first and then advance() until isDone(), or stop() to end it early. A new
 * interval needs only update() and, if it depends on the node's state, a startWithTarget() that
 * calls the base version first.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"

namespace engine {

class Node;

// Actions are linear and stepped in step 1 of a frame. One instance runs on one node.
class Action : public Ref {
public:
    // Binds to the target and takes the start values; called at the action's first step.
    virtual void startWithTarget(Node* target);
    // Advances by dt; returns the part of dt left over once the action is done (sequences hand
    // it to the next action, so an instant action after a move runs in the step the move ends).
    virtual double advance(double dt) = 0;
    // Leaves the done flag alone: composites recognise a stop from inside a callback by the null
    // target.
    virtual void stop() { target_ = nullptr; }
    bool isDone() const { return done_; }
    // Stays 0 for instants and also for RepeatForever, which does not override it.
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // A plain pointer that holds no reference to the node. It is null before the start and after
    // stop().
    Node* target_ = nullptr;
    bool done_ = false;

private:
    int tag_ = -1;
};

// Runs once, taking no time.
class ActionInstant : public Action {
public:
    double advance(double dt) override;

protected:
    // May stop the action or its parent, so callers must check the target afterwards.
    virtual void execute() = 0;
};

// Runs over a duration; update(t) gets the progress 0..1.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    float getDuration() const override { return duration_; }

protected:
    // Negative durations become 0, which makes the action finish on its first step.
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // The last call of a completed run gets exactly 1. With a zero duration that is the only call.
    virtual void update(float t) = 0;
    float duration_;
    // Kept as a double so that adding many small frame times loses little precision.
    double elapsed_ = 0;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    void update(float t) override;
    Vec2 delta_;
    // Not fixed for the run: it shifts with movement made by others.
    Vec2 start_;
    // The position last written by this action, compared with the node's actual one to detect such
    // movement.
    Vec2 previous_;
};

// Moves by (target - position at start), additively: concurrent moves add up.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& target);
    void startWithTarget(Node* target) override;

private:
    // The delta is empty until startWithTarget() can measure it.
    MoveTo(float duration, const Vec2& target) : MoveBy(duration, {}), end_(target) {}
    Vec2 end_;
};

// Scales both axes from their values at the start to fixed end values.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    void update(float t) override;
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), factorX_(sx), factorY_(sy) {}
    // Kept apart from the end values, which every start overwrites with start times factor.
    float factorX_, factorY_;
};

// Additive (concurrent turns add up) and unwrapped.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    void update(float t) override;
    float delta_;
    float start_ = 0;
    float previous_ = 0;
};

// Takes the shorter way and ends exactly on the target angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    void update(float t) override;
    float end_;
    float start_ = 0;
    // Signed turn from the start angle, between -180 and 180 degrees.
    float delta_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    void update(float t) override;
    uint8_t end_;
    uint8_t start_ = 255;
};

// A fade to 255, starting from whatever opacity the node has.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    using FadeTo::FadeTo;
};

// A fade to 0. It only changes opacity and does not remove the node.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    using FadeTo::FadeTo;
};

// Moves the three colour channels separately with one shared progress, from the colour at the
// start.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;

private:
    TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}
    void update(float t) override;
    Color3B end_;
    Color3B start_;
};

// On a ProgressTimer: from its current percentage to the given one.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;

private:
    ProgressTo(float duration, float percentage) : ActionInterval(duration), end_(percentage) {}
    void update(float t) override;
    float end_;
    float start_ = 0;
};

// Does nothing but use up time, which in a sequence holds back the actions after it.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    using ActionInterval::ActionInterval;
    void update(float) override {}
};

// Runs a function as an action, typically between or after others in a sequence.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

private:
    explicit CallFunc(std::function<void()> f) : function_(std::move(f)) {}
    void execute() override;
    std::function<void()> function_;
};

// Like CallFunc, handing over the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);

private:
    explicit CallFuncN(std::function<void(Node*)> f) : function_(std::move(f)) {}
    void execute() override;
    std::function<void(Node*)> function_;
};

// Runs its children one after the other and holds references to them, so the caller need not keep
// them.
class Sequence : public Action {
public:
    static Sequence* create(std::vector<Action*> actions);
    // Takes pointers to different action types directly. The list needs no null at its end.
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    float getDuration() const override;

private:
    explicit Sequence(std::vector<Action*> actions);
    std::vector<RefPtr<Action>> actions_;
    // Index of the running child, equal to the list size once all are done.
    size_t current_ = 0;
};

// Runs its children side by side and is done when the slowest one is.
class Spawn : public Action {
public:
    static Spawn* create(std::vector<Action*> actions);
    template <class... A>
    static Spawn* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    float getDuration() const override;

private:
    explicit Spawn(std::vector<Action*> actions);
    std::vector<RefPtr<Action>> actions_;
};

// Runs one action a given number of times, restarting the same object each round, so it takes
// fresh start values every time.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;
    float getDuration() const override;

private:
    // The action must not be null, as the methods use it unchecked.
    Repeat(Action* action, unsigned times) : inner_(action), times_(times) {}
    RefPtr<Action> inner_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Repeats until stopped and never reports itself done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void stop() override;

private:
    explicit RepeatForever(Action* action) : inner_(action) {}
    RefPtr<Action> inner_;
};

// Frames of a frame animation: picture names shown `delayPerUnit` seconds each.
class Animation : public Ref {
public:
    static Animation* create(std::vector<std::string> pictures, float delayPerUnit);
    const std::vector<std::string>& getPictures() const { return pictures_; }
    float getDelayPerUnit() const { return delay_; }
    // Four pictures at 0.1 seconds give 0.4. Animate reads this once, when it is constructed.
    float getDuration() const { return delay_ * static_cast<float>(pictures_.size()); }

private:
    Animation(std::vector<std::string> pictures, float delay) : pictures_(std::move(pictures)), delay_(delay) {}
    std::vector<std::string> pictures_;
    float delay_;
};

// On a Sprite: changes its picture through the animation's frames.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(Animation* animation);
    void update(float t) override;
    RefPtr<Animation> animation_;
    // Index of the frame last set. -1 matches no frame, so the first update always sets a picture.
    int shown_ = -1;
};

}  // namespace engine
