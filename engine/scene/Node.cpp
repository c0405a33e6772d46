/*
 * Keeps a tree of reference-counted nodes and drives their transforms, stage entry and exit, timed
 * work and drawing. Adding a child passes through canAdopt and insertChild, and removal through
 * detachChild, so the parent pointer, the retain count and the running flag change together.
 * Transform setters only mark the cached matrix dirty, and it is rebuilt on the next read. Z
 * changes likewise mark the child list dirty, and sortAllChildren puts it in order before entering
 * or drawing. Actions and schedules live in managers owned by the current Stage, keyed by node,
 * which is why onEnter, onExit, cleanup and the destructor all talk to them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {
// Shared by all parents and raised on each insertion or reorder, so a larger number means placed
// later. It breaks ties between siblings of equal z.
unsigned long long g_nextArrival = 1;

// Null while no Stage is current. Callers test for that, so scheduling then does nothing and
// queries report nothing scheduled.
Scheduler* scheduler() {
    Stage* d = Stage::current();
    return d ? d->getScheduler() : nullptr;
}
ActionManager* actionManager() {
    Stage* d = Stage::current();
    return d ? d->getActionManager() : nullptr;
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    Node* node = new Node();
    node->init();
    return autoreleased(node);
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // A child may outlive this node if someone else retains it, so its parent pointer is cleared
    // before the reference taken in insertChild is given back. No onExit or cleanup runs on this
    // path.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    if (m_userObject) m_userObject->release();
    // The managers know this node by raw pointer, and the update callback captures it too. Entries
    // left behind would point at freed memory.
    if (Stage* d = Stage::current()) {
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// -- transform ------------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    m_position = position;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& position) {
    // Worked out once from the parent's present size and not stored as a fraction: in a 400 by 300
    // parent, (0.5, 0.5) becomes (200, 150) and stays there if the parent is resized later. Call
    // it after the node has been added.
    Size s = m_parent ? m_parent->getContentSize() : Size();
    setPosition(Vec2(position.x * s.width, position.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    // Affects only where the transform places the node. getAnchorPointInPoints and the AR
    // conversions go on using the anchor.
    m_ignoreAnchor = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    // An unchanged size returns before onContentSizeChanged, so a handler that sets the same size
    // again does not recurse.
    if (size == m_contentSize) return;
    m_contentSize = size;
    // The anchor is a fraction of the size, so a new size shifts the anchor offset inside the
    // matrix.
    markTransformDirty();
    onContentSizeChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    m_scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    // position * rotation (clockwise) * skew * scale * (-anchor)
    float rad = degreesToRadians(m_rotation);
    // With y up, positive degrees turn clockwise. At 90 degrees and scale 1, cr is 0 and sr is 1,
    // giving a = 0, b = -1, c = 1, d = 0, so the point (1, 0) goes to (0, -1).
    float cr = std::cos(rad), sr = std::sin(rad);
    float tanX = std::tan(degreesToRadians(m_skewX)), tanY = std::tan(degreesToRadians(m_skewY));
    // Skew then scale: columns (sx, sx*tanY) and (sy*tanX, sy).
    float k00 = m_scaleX, k10 = m_scaleX * tanY, k01 = m_scaleY * tanX, k11 = m_scaleY;
    AffineTransform t;
    t.a = cr * k00 + sr * k10;
    t.b = -sr * k00 + cr * k10;
    t.c = cr * k01 + sr * k11;
    t.d = -sr * k01 + cr * k11;
    Vec2 anchor = m_ignoreAnchor ? Vec2() : getAnchorPointInPoints();
    // Solves for the translation that puts the anchor exactly on m_position. For size 100 by 50,
    // anchor (0.5, 0.5), position (200, 100) and no rotation or scale, tx is 150 and ty is 75.
    t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Walks up to the root, putting each parent's matrix in front. Only the local matrices are
    // cached, so moving a parent needs no invalidation of its descendants.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// The box is in the parent's space and covers this node's own content size, not children that
// reach outside it.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// -- opacity and colour -----------------------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not this node's, and the recursion ends at the first parent that
    // does not cascade. Integer division rounds down: 128 under a parent showing 128 gives 16384 /
    // 255 = 64.
    if (m_parent && m_parent->m_cascadeOpacity) {
        return static_cast<uint8_t>(m_opacity * m_parent->getDisplayedOpacity() / 255);
    }
    return m_opacity;
}

Color3B Node::getDisplayedColor() const {
    if (m_parent && m_parent->m_cascadeColor) {
        Color3B p = m_parent->getDisplayedColor();
        return Color3B(static_cast<uint8_t>(m_color.r * p.r / 255), static_cast<uint8_t>(m_color.g * p.g / 255),
                       static_cast<uint8_t>(m_color.b * p.b / 255));
    }
    return m_color;
}

// -- tree -------------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z the child already carries. A null child gets a placeholder here and is reported
    // by canAdopt further down.
    addChild(child, child ? child->m_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The check comes before any write, so a refused child keeps its old tag and z.
    if (!canAdopt(child)) return;
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child)) return;
    child->m_name = name;
    insertChild(child, localZOrder);
}

bool Node::canAdopt(const Node* child) const {
    if (!child) {
        log("scene/Node: ignored a null child");
        return false;
    }
    // A node has one parent, and a tree has no loops: either mistake is refused before it changes anything.
    if (!KORVANE_ASSERT(!child->m_parent, "scene/Node: a child added that already has a parent")) return false;
    // Starts at this node, so adding a node to itself is caught as well as adding one of its
    // ancestors.
    for (const Node* n = this; n; n = n->m_parent) {
        if (!KORVANE_ASSERT(n != child, "scene/Node: a node added under itself")) return false;
    }
    return true;
}

void Node::insertChild(Node* child, int z) {
    // This reference belongs to the child list. detachChild or the destructor gives it back.
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = z;
    child->m_orderOfArrival = g_nextArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
    child->markTransformDirty();
    // Comes last so that the child's enter code already finds its parent, z and place in the list
    // set. Under a parent that is off stage, the child enters later, with the parent.
    if (m_running) child->onEnter();
}

void Node::detachChild(Node* child, bool cleanup) {
    // Exit callbacks may add or remove children, this one too: hold it and find it again afterwards.
    RefPtr<Node> hold(child);
    // Exit runs while the child is still attached, so its callbacks can reach the parent and
    // scene.
    if (m_running && child->m_running) child->onExit();
    // Without cleanup, actions and schedules stay registered, paused by onExit, so the node can be
    // added again and carry on.
    if (cleanup) child->cleanup();
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // If a callback already removed the child, its list reference is gone too, and releasing again
    // would drop one held by someone else.
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // Also filters out null and nodes that belong to another parent, as neither is in the list.
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

// Looks at the list afresh each round because exit callbacks may change it. Children they add are
// removed as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so a caller without its own must not use the node
    // after this.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // This tag marks a node as untagged, so it matches nothing. Otherwise the first match among
    // direct children wins, in list order, which sorting can change.
    if (tag == INVALID_TAG) return nullptr;
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    child->m_localZOrder = localZOrder;
    // A fresh number moves the child behind its equals in the list even when z is unchanged. With
    // A at 1 and B at 2, both z 0, reordering A gives it 3, so it draws after B and on top.
    child->m_orderOfArrival = g_nextArrival++;
    m_childrenDirty = true;
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        // Kept for later: the addChild overload without a z picks it up.
        m_localZOrder = z;
    }
}

void Node::sortAllChildren() {
    if (!m_childrenDirty) return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_localZOrder != b->m_localZOrder) return a->m_localZOrder < b->m_localZOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

void Node::setUserObject(Ref* object) {
    // Retain before release, or setting the same object again could destroy it in between.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // Null when the topmost node is not a Scene, as in a detached subtree. A Scene returns itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// -- life cycle -------------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the callback, so children it adds enter at once through insertChild. The loop
    // below then skips them as already running.
    m_running = true;
    if (m_onEnterCallback) m_onEnterCallback();
    sortAllChildren();
    // A copy: a child's onEnter may add or remove siblings.
    std::vector<Node*> children = m_children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Skips siblings that an earlier child's onEnter removed or moved to another parent.
        if (child->m_parent == this && !child->m_running) child->onEnter();
        child->release();
    }
    if (!m_paused) {
        // Leaving the stage and entering it again (a scene pushed over this one and popped) gives back
        // what leaving took, and no more: targets someone had paused before stay paused.
        if (Scheduler* s = scheduler(); s && !m_schedulesHeldOnExit) s->resumeTarget(this);
        if (ActionManager* a = actionManager(); a && !m_actionsHeldOnExit) a->resumeTarget(this);
    }
    m_schedulesHeldOnExit = m_actionsHeldOnExit = false;
}

void Node::onExit() {
    // Children leave first, then the parent stops.
    std::vector<Node*> children = m_children;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) child->onExit();
        child->release();
    }
    if (Scheduler* s = scheduler()) {
        // Must be read before pauseTarget, which would make the answer true every time. onEnter
        // uses it to tell its own pause from someone else's.
        m_schedulesHeldOnExit = s->isTargetPaused(this);
        s->pauseTarget(this);
    }
    if (ActionManager* a = actionManager()) {
        m_actionsHeldOnExit = a->isTargetPaused(this);
        a->pauseTarget(this);
    }
    m_running = false;
    if (m_onExitCallback) m_onExitCallback();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : m_children) child->cleanup();
}

void Node::pause() {
    // Stops this node's own schedules and actions. Children are not paused with it.
    m_paused = true;
    if (Scheduler* s = scheduler()) s->pauseTarget(this);
    if (ActionManager* a = actionManager()) a->pauseTarget(this);
}

void Node::resume() {
    m_paused = false;
    if (!m_running) return;  // an off-stage node stays still until it enters
    if (Scheduler* s = scheduler()) s->resumeTarget(this);
    if (ActionManager* a = actionManager()) a->resumeTarget(this);
}

// -- actions ----------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("scene/Node: runAction ignored a null action (name \"%s\")", m_name.c_str());
        return nullptr;
    }
    // On a paused or off-stage node the action is registered as paused. Without a Stage it is not
    // registered, though the pointer is still returned.
    if (ActionManager* a = actionManager()) a->addAction(action, this, isPausedForNewWork());
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* a = actionManager()) a->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (ActionManager* a = actionManager()) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* a = actionManager()) a->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (ActionManager* a = actionManager()) a->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* a = actionManager();
    return a ? a->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    ActionManager* a = actionManager();
    return a ? a->getNumberOfRunningActionsInTarget(this) : 0;
}

// -- schedules --------------------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (Scheduler* s = scheduler()) {
        // The callback holds a plain pointer and does not keep the node alive. The destructor's
        // unscheduling is what ends it.
        s->scheduleUpdate([this](float dt) { update(dt); }, this, priority, isPausedForNewWork());
    }
}

void Node::unscheduleUpdate() {
    if (Scheduler* s = scheduler()) s->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SchedulerFunc callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned int repeat, float delay, const std::string& key) {
    if (Scheduler* s = scheduler())
        s->schedule(std::move(callback), this, interval, repeat, delay, isPausedForNewWork(), key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* s = scheduler()) s->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* s = scheduler();
    return s && s->isScheduled(key, this);
}

// -- drawing ----------------------------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // Hiding a node hides its whole subtree, since the children are visited only from here.
    if (!m_visible) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The split below relies on sorted order: the first loop stops at the first z of 0 or more.
    // With z values -2, -1, 0 and 3, two children draw behind this node and two in front.
    sortAllChildren();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZOrder < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

void Node::draw(Renderer*, const AffineTransform&) {}

}  // namespace engine
