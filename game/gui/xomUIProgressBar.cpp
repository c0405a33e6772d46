/*
 * Draws a value as two stacked progress timers: a background set to 100 % and a fill above it,
 * whose percentage is the only record of the value. create installs the background before the
 * fill, so the direction that setProgress applies reaches both. The animated setters build a
 * tween, stop whatever ran before and pass the tween to runOnFill, which plays it on the fill
 * timer.
 */
#include "gui/xomUIProgressBar.h"

#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"

namespace {
struct DirectionShape {
    engine::Vec2 midpoint;
    engine::Vec2 rate;
};
// Indexed by the value of eProgressDirection, so the rows must keep the enum's order. The midpoint
// is the edge that stays put and the rate is the axis that grows: kProgressTop pins y at 1 and
// varies the height only.
const DirectionShape kShapes[] = {
    {{0, 0}, {1, 0}},
    {{1, 0}, {1, 0}},
    {{0, 1}, {0, 1}},
    {{0, 0}, {0, 1}},
};
}  // namespace

xomUIProgressBar* xomUIProgressBar::create(const char* fillImage, const char* bgImage) {
    auto* bar = engine::autoreleased(new xomUIProgressBar());
    bar->init();
    bar->setProgressBg(bgImage);
    bar->setProgress(fillImage);
    if (bar->m_progress) bar->m_progress->setType(engine::ProgressTimer::Type::BAR);
    return bar;
}

void xomUIProgressBar::setProgressBg(const char* image) {
    if (m_progressBg) m_progressBg->removeFromParent();
    m_progressBg = nullptr;
    if (!image) return;
    m_progressBg = engine::ProgressTimer::create(xom_CreateSprite(image));
    m_progressBg->setType(engine::ProgressTimer::Type::BAR);
    addChild(m_progressBg, 0);
    // The bar takes its size from the background alone; setProgress leaves it untouched.
    setContentSize(m_progressBg->getContentSize());
    m_progressBg->setPercentage(100.0f);
}

void xomUIProgressBar::setProgress(const char* image) {
    if (m_progress) m_progress->removeFromParent();
    m_progress = nullptr;
    if (!image) return;
    m_progress = engine::ProgressTimer::create(xom_CreateSprite(image));
    m_progress->setType(engine::ProgressTimer::Type::BAR);
    addChild(m_progress, 1);
    // A new timer knows nothing of the direction chosen earlier, so the stored one is applied
    // again.
    setDirection(m_direction);
}

void xomUIProgressBar::setDirection(eProgressDirection direction) {
    if (!m_progress) return;
    int index = static_cast<int>(direction);
    // Any other index would read outside kShapes, so it is replaced by row 0 before it is stored
    // or used.
    if (index < 0 || index > 3) {
        engine::log("gui/xomUIProgressBar: direction %d is not one of 0 to 3; left edge used", index);
        direction = kProgressLeft;
        index = 0;
    }
    m_direction = direction;
    m_progress->setMidpoint(kShapes[index].midpoint);
    m_progress->setBarChangeRate(kShapes[index].rate);
    if (m_progressBg) {
        m_progressBg->setMidpoint(kShapes[index].midpoint);
        m_progressBg->setBarChangeRate(kShapes[index].rate);
    }
    m_progress->setPercentage(m_progress->getPercentage());
}

void xomUIProgressBar::setPercentage(float percent) {
    if (m_progress) m_progress->setPercentage(percent);
}

float xomUIProgressBar::getPercentage() const {
    return m_progress ? m_progress->getPercentage() : 0.0f;
}

void xomUIProgressBar::setProgressType(engine::ProgressTimer::Type type) {
    if (m_progress) m_progress->setType(type);
}

void xomUIProgressBar::setProgressColor(const engine::Color3B& color) {
    if (m_progress) m_progress->setColor(color);
}

void xomUIProgressBar::setAnchorPoint(const engine::Vec2& anchor) {
    if (m_progress) m_progress->setAnchorPoint(anchor);
    if (m_progressBg) m_progressBg->setAnchorPoint(anchor);
}

void xomUIProgressBar::stopAllActions() {
    // The tweens run on the timers, so stopping only the node's own actions would leave them
    // going.
    engine::Node::stopAllActions();
    if (m_progress) m_progress->stopAllActions();
    if (m_progressBg) m_progressBg->stopAllActions();
}

void xomUIProgressBar::runOnFill(engine::FiniteTimeAction* tween, engine::ActionInstant* done, float delay) {
    std::vector<engine::FiniteTimeAction*> steps;
    if (delay > 0) steps.push_back(engine::DelayTime::create(delay));
    steps.push_back(tween);
    if (done) steps.push_back(done);
    // The steps run in order, so done runs only after the tween has finished; stopping the actions
    // midway drops it as well. Callers must have checked that m_progress is set.
    m_progress->runAction(engine::Sequence::create(steps));
}

void xomUIProgressBar::animToVal(float duration, float target, engine::ActionInstant* done) {
    if (!m_progress) return;
    // The start value is read at the call, so a fill interrupted at 35 goes on from 35 without a
    // jump.
    auto* tween = engine::ProgressFromTo::create(duration, m_progress->getPercentage(), target);
    stopAllActions();
    runOnFill(tween, done, 0.0f);
}

void xomUIProgressBar::animFromValToVal(float duration, float from, float to, engine::ActionInstant* done) {
    if (!m_progress) return;
    stopAllActions();
    auto* tween = engine::ProgressFromTo::create(duration, from, to);
    m_progress->stopAllActions();
    runOnFill(tween, done, 0.0f);
}

void xomUIProgressBar::animDelayTimeToVal(float delay, float duration, float target, engine::ActionInstant* done) {
    if (!m_progress) return;
    // The start value is fixed before the delay. With the fill at 20, a delay of 0.5, a duration
    // of 1 and a target of 80, it rests at 20 for half a second, then moves to 80, and done runs
    // after about 1.5 seconds.
    auto* tween = engine::ProgressFromTo::create(duration, m_progress->getPercentage(), target);
    stopAllActions();
    runOnFill(tween, done, delay);
}
