/*
 * Blends a node's two scale factors linearly from the values read at start to an end pair. ScaleBy
 * shares ScaleTo's fields and update and differs in how startWithTarget works out the end pair, so
 * a start has to come before the first update.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    return autoreleased(action);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    m_argX = scaleX;
    m_argY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_argX, m_argY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target ? target->getScaleX() : 1.0f;
    m_startY = target ? target->getScaleY() : 1.0f;
    // The end pair is set anew at each start and the arguments stay as given, so clone and reverse
    // still work from them after a run.
    m_endX = m_argX;
    m_endY = m_argY;
}

void ScaleTo::update(float time) {
    if (!m_target) return;
    // Sets the end pair itself, because the blend below can miss it by a rounding error.
    if (time >= 1.0f) {
        m_target->setScale(m_endX, m_endY);
        return;
    }
    m_target->setScale(m_startX + (m_endX - m_startX) * time, m_startY + (m_endY - m_startY) * time);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration, scaleX, scaleY);
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_argX, m_argY);
}

ScaleBy* ScaleBy::reverse() const {
    if (m_argX == 0 || m_argY == 0) {
        log("actions/ScaleBy: a scale by 0 has no reverse");
        return nullptr;
    }
    // A factor of 4 becomes 0.25, so a scale taken from 0.5 to 2 returns to 0.5.
    return create(m_duration, 1.0f / m_argX, 1.0f / m_argY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the end the base call set to the bare factor; that call must come first, as it
    // reads the start scale. From 0.5, a factor of 3 ends at 1.5.
    m_endX = m_startX * m_argX;
    m_endY = m_startY * m_argY;
}

}  // namespace engine
