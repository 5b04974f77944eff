#pragma once
#include <any>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Touch.h"

namespace engine {

class Action;

constexpr unsigned kRepeatForever = UINT_MAX;
constexpr int kInvalidTag = -1;

// Scene-graph node. Children are retained by their parent and kept in z, then insertion order.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }
    virtual const char* className() const { return "Node"; }

    // --- children -----------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // With cleanup the removed subtree stops its actions, timers and listeners.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Safe inside the node's own callbacks: the parent's reference is released at the end of the frame.

    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    template <class T>
    T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Node* getScene();

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);

    // --- properties ---------------------------------------------------------------------------
    void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // The x scale (the game sets both alike where it reads one).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise, never wrapped.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible together with every ancestor.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // A plain value the game attaches ({m, k, j} of a habitat item, say).
    void setUserData(std::any value) { userData_ = std::move(value); }
    const std::any& getUserData() const { return userData_; }
    template <class T>
    const T* userDataAs() const { return std::any_cast<T>(&userData_); }
    // A counted reference the node keeps alive.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }

    // --- transforms ---------------------------------------------------------------------------
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // In the parent's space.
    Rect getBoundingBox() const;
    // World position of the centre of the content rectangle.
    Vec2 getWorldCenter() const;
    // Product of the scales up to the root; zero when any ancestor is at scale 0.
    bool hasZeroWorldScale() const;

    // --- life cycle ---------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // --- actions ------------------------------------------------------------------------------
    // Begins at the next action step of the director. Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Unfinished actions (started or waiting for their first step).
    size_t getNumberOfRunningActions() const;

    // --- scheduler ----------------------------------------------------------------------------
    using TimerCallback = std::function<void(float)>;
    // update(dt) every frame, in step 2.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Keyed per-frame callback (step 2, in scheduling order).
    void schedule(TimerCallback callback, const std::string& key);
    // Interval timer (step 3): first fire after `delay` when positive, else after `interval`;
    // fires repeat + 1 times (kRepeatForever: until unscheduled). Re-scheduling a key replaces it.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- listeners (active while the node is in the running scene) -----------------------------
    void addTouchListener(std::shared_ptr<AllTouchesListener> listener);
    void addClaimListener(std::shared_ptr<TouchClaimListener> listener);
    void addKeyListener(std::shared_ptr<KeyListener> listener);
    void removeAllListeners();
    const std::vector<std::shared_ptr<AllTouchesListener>>& touchListeners() const { return touchListeners_; }
    const std::vector<std::shared_ptr<TouchClaimListener>>& claimListeners() const { return claimListeners_; }
    const std::vector<std::shared_ptr<KeyListener>>& keyListeners() const { return keyListeners_; }

    // Draw order of a subtree: negative-z children, the node, then the other children.
    void collectInDrawOrder(std::vector<Node*>& out);

protected:
    Node();
    ~Node() override;

private:
    void sortChildren() const;
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    std::any userData_;
    Ref* userObject_ = nullptr;
    bool running_ = false;

    std::vector<std::shared_ptr<AllTouchesListener>> touchListeners_;
    std::vector<std::shared_ptr<TouchClaimListener>> claimListeners_;
    std::vector<std::shared_ptr<KeyListener>> keyListeners_;
};

}  // namespace engine
