/*
 * Turns frame time into changes on a node. An action is bound by startWithTarget(), which takes
 * its start values, and is then driven by advance(), which returns the time it did not need.
 * Intervals convert elapsed time into a progress value for update(), instants fire once and hand
 * the whole step on, and composites drive their children by the same two calls. Since a callback
 * may stop the action that is running it, composites check their target again after a child has
 * advanced.
 */
#include "platform/engine/Action.h"

#include <algorithm>
#include <cmath>
#include "platform/engine/Node.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Sprite.h"

namespace engine {

namespace {
// Frame times are sums of floats: an action this close to its end has ended.
constexpr double kTimeEpsilon = 1e-6;

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

float lerp(float from, float to, float t) { return from + (to - from) * t; }

// The mix is done in floats, so fading down does not underflow, and is rounded rather than cut:
// 255 to 0 at t 0.5 gives 127.5, stored as 128.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(lerp(from, to, t)));
}

std::vector<RefPtr<Action>> retainAll(const std::vector<Action*>& actions) {
    std::vector<RefPtr<Action>> out;
    for (Action* a : actions)
        if (a) out.emplace_back(a);
    return out;
}
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    // Clearing the flag lets a finished action run again, which the repeating actions rely on for
    // each round.
    done_ = false;
}

double ActionInstant::advance(double dt) {
    if (!done_) {
        // Set before execute(), so a callback that leads back into advance() does not fire a
        // second time.
        done_ = true;
        execute();
    }
    return dt;
}

// --- intervals --------------------------------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // With duration 1, an elapsed time of 0.9999995 already counts as the end. A zero duration
    // also ends here on the first step, so the division below never sees 0.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        done_ = true;
        // Passes exactly 1 even when the step overshoots, so the end value is reached and not
        // exceeded.
        update(1);
        // At 0.9 of 1 second a step of 0.3 leaves 0.2. The max keeps an end reached through the
        // epsilon from returning a negative rest.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Whatever moved the node since the last step (another move, the game) shifts our start.
    start_ += target_->getPosition() - previous_;
    // Start 0, delta 10: t 0.5 sets 5. If something else then moves the node to 8, start becomes 3
    // and the move ends at 13, keeping both changes.
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& target) { return autoreleased(new MoveTo(duration, target)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at the start and not at creation, so the distance fits wherever the node is by
    // then. MoveBy::update() does the rest.
    delta_ = end_ - target->getPosition();
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return autoreleased(new ScaleTo(duration, sx, sy)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// Writes absolute values, unlike the moves: a scale set by others during the run is overwritten at
// the next step.
void ScaleTo::update(float t) { target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t)); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) { return autoreleased(new ScaleBy(duration, sx, sy)); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end is derived anew at every start, so repeats compound: factor 2 takes a scale of 1 to
    // 2, then to 4.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
    // Like moves: turns made meanwhile by others (another rotate-by) add to ours.
    start_ += target_->getRotation() - previous_;
    previous_ = start_ + delta_ * t;
    target_->setRotation(previous_);
}

RotateTo* RotateTo::create(float duration, float degrees) { return autoreleased(new RotateTo(duration, degrees)); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Going from 350 to 10, the difference is -340, which the lines below turn into +20. A
    // difference of exactly 180 keeps its sign.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}

// The way there may leave the usual range, as in 350 to 370, so the last step writes the requested
// angle itself instead of start plus delta.
void RotateTo::update(float t) { target_->setRotation(t >= 1 ? end_ : start_ + delta_ * t); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades begin at the current opacity, so a FadeIn on a half-visible node does not first make
    // it invisible.
    start_ = target->getOpacity();
}

void FadeTo::update(float t) { target_->setOpacity(lerpByte(start_, end_, t)); }

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration, 255)); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration, 0)); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return autoreleased(new TintTo(duration, Color3B{r, g, b}));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    return autoreleased(new ProgressTo(duration, percentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* bar = dynamic_cast<ProgressTimer*>(target);
    // On any other kind of node the action still takes its full duration but changes nothing.
    start_ = bar ? bar->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(lerp(start_, end_, t));
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

// --- instants ---------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) { return autoreleased(new CallFunc(std::move(function))); }

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without a function just completes.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

void CallFuncN::execute() {
    if (function_) function_(target_);
}

// --- composites -------------------------------------------------------------------------------

Sequence::Sequence(std::vector<Action*> actions) : actions_(retainAll(actions)) {}

Sequence* Sequence::create(std::vector<Action*> actions) { return autoreleased(new Sequence(std::move(actions))); }

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    // Only the first child starts here. Later ones start when their turn comes, so a MoveTo
    // measures from where the previous action left the node.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

// An empty sequence is done on its first step and returns all of dt.
double Sequence::advance(double dt) {
    if (done_) return dt;
    // The time one action leaves over goes on to the next, instant actions take none of it.
    while (current_ < actions_.size()) {
        // This extra reference keeps the child alive during its own advance(), whatever a callback
        // does to the sequence.
        RefPtr<Action> action = actions_[current_];
        dt = action->advance(dt);
        if (done_ || target_ == nullptr) return 0;  // stopped from inside
        if (!action->isDone()) return 0;
        // The next child is bound at once and gets the remaining dt in the same loop, so no time
        // is lost between children.
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return dt;
}

void Sequence::stop() {
    // After the last child the index equals the list size, hence the bounds check.
    if (current_ < actions_.size()) actions_[current_]->stop();
    Action::stop();
}

float Sequence::getDuration() const {
    float total = 0;
    for (const auto& a : actions_) total += a->getDuration();
    return total;
}

Spawn::Spawn(std::vector<Action*> actions) : actions_(retainAll(actions)) {}

Spawn* Spawn::create(std::vector<Action*> actions) { return autoreleased(new Spawn(std::move(actions))); }

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

// Every unfinished child gets the same full dt. The group's leftover is the smallest one returned:
// if children with 0.2 and 0.4 to go get 0.5, they leave 0.3 and 0.1, and 0.1 is passed on.
double Spawn::advance(double dt) {
    if (done_) return dt;
    double leftover = dt;
    bool allDone = true;
    for (size_t i = 0; i < actions_.size(); ++i) {
        RefPtr<Action> action = actions_[i];
        // Children that ended in an earlier step are left out, so an instant one does not limit or
        // repeat anything.
        if (action->isDone()) continue;
        leftover = std::min(leftover, action->advance(dt));
        if (target_ == nullptr) return 0;  // stopped from inside
        allDone = allDone && action->isDone();
    }
    if (!allDone) return 0;
    done_ = true;
    return leftover;
}

void Spawn::stop() {
    for (auto& a : actions_) a->stop();
    Action::stop();
}

float Spawn::getDuration() const {
    float longest = 0;
    for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
    return longest;
}

Repeat* Repeat::create(Action* action, unsigned times) { return autoreleased(new Repeat(action, times)); }

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    completed_ = 0;
    // With zero rounds the inner action is never started, and advance() returns its dt untouched.
    if (times_ == 0) done_ = true;
    else inner_->startWithTarget(target);
}

double Repeat::advance(double dt) {
    while (!done_) {
        // Leftover time flows into the next round: three rounds of 1 second given 2.5 finish two
        // and bring the third to 0.5.
        dt = inner_->advance(dt);
        if (target_ == nullptr) return 0;
        if (!inner_->isDone()) return 0;
        if (++completed_ >= times_) {
            done_ = true;
            break;
        }
        inner_->startWithTarget(target_);
    }
    return dt;
}

void Repeat::stop() {
    inner_->stop();
    Action::stop();
}

float Repeat::getDuration() const { return inner_->getDuration() * static_cast<float>(times_); }

RepeatForever* RepeatForever::create(Action* action) { return autoreleased(new RepeatForever(action)); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

double RepeatForever::advance(double dt) {
    // A round that takes no time runs once a step instead of spinning.
    for (bool first = true; first || dt > 0; first = false) {
        dt = inner_->advance(dt);
        if (target_ == nullptr || !inner_->isDone()) return 0;
        // Restarted before returning, so the inner action is already bound when the next step
        // comes. This action never sets its done flag, so nothing placed after it in a sequence is
        // reached.
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0) return 0;
    }
    return 0;
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// --- frame animation --------------------------------------------------------------------------

Animation* Animation::create(std::vector<std::string> pictures, float delayPerUnit) {
    auto* animation = new Animation(std::move(pictures), delayPerUnit);
    animation->autorelease();
    return animation;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() : 0), animation_(animation) {}

Animate* Animate::create(Animation* animation) { return autoreleased(new Animate(animation)); }

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->getPictures().empty()) return;
    const auto& pictures = animation_->getPictures();
    int last = static_cast<int>(pictures.size()) - 1;
    // With four pictures t 0.5 gives index 2. At t 1 the product is 4, one past the end, so it is
    // capped at 3.
    int frame = std::min(last, static_cast<int>(t * static_cast<float>(pictures.size())));
    // The picture is set only when the frame changes, or at progress 0, where a new run shows its
    // first frame again.
    if (frame != shown_ || t <= 0) {
        shown_ = frame;
        sprite->setPicture(pictures[frame]);
    }
}

}  // namespace engine
