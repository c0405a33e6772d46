// Sections: exponential, sine, back, elastic, bounce, quadratic.
#include "engine/actions/EaseActions.h"

#include <cmath>

namespace engine {

namespace {
constexpr float PI = 3.14159265358979f;
// Sets how far the back curves leave the range: with this value EaseBackIn dips to about -0.1 near
// t = 0.42, a tenth of the whole way.
constexpr float BACK_OVERSHOOT = 1.70158f;

// Builds the mirrored ease E around the reversed inner action, or nothing when it has no reverse.
template <typename E>
E* mirrored(const ActionInterval* inner) {
    ActionInterval* r = inner->reverse();
    return r ? E::create(r) : nullptr;
}

float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

// -- exponential ------------------------------------------------------------------------------------------

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return make<EaseExponentialIn>(action);
}
EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(m_inner->clone());
}
// Out is the right partner because 1 - in(1 - t) equals out(t): the reversed move at time t is
// where the forward one was at 1 - t. Forward progress at 0.25 is about 0.0055, and the reversed
// curve at 0.75 gives about 0.9945. The other In and Out pairs in this section style follow the
// same rule.
ActionEase* EaseExponentialIn::reverse() const {
    return mirrored<EaseExponentialOut>(m_inner.get());
}
float EaseExponentialIn::ease(float t) const {
    return std::pow(2.0f, 10.0f * (t - 1.0f));
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return make<EaseExponentialOut>(action);
}
EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseExponentialOut::reverse() const {
    return mirrored<EaseExponentialIn>(m_inner.get());
}
// Falls short of 1 by 2^-10 at t = 1; the base class supplies the exact end. At t = 0.5 it has
// already reached 0.96875.
float EaseExponentialOut::ease(float t) const {
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    return make<EaseExponentialInOut>(action);
}
EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return create(m_inner->clone());
}
// An in-out curve is its own mirror image, so the same class serves for the way back.
ActionEase* EaseExponentialInOut::reverse() const {
    return mirrored<EaseExponentialInOut>(m_inner.get());
}
// t = 0.25 gives 0.015625 and t = 0.75 gives 0.984375; both branches give 0.5 at the middle, so
// there is no jump.
float EaseExponentialInOut::ease(float t) const {
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
    return 1.0f - 0.5f * std::pow(2.0f, -10.0f * (2.0f * t - 1.0f));
}

// -- sine -------------------------------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return make<EaseSineIn>(action);
}
EaseSineIn* EaseSineIn::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseSineIn::reverse() const {
    return mirrored<EaseSineOut>(m_inner.get());
}
// A quarter of a cosine wave: slow at the start, with about 0.293 reached at t = 0.5.
float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * PI / 2);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return make<EaseSineOut>(action);
}
EaseSineOut* EaseSineOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseSineOut::reverse() const {
    return mirrored<EaseSineIn>(m_inner.get());
}
// The first quarter of a sine wave: fast at the start, with about 0.707 reached at t = 0.5.
float EaseSineOut::ease(float t) const {
    return std::sin(t * PI / 2);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return make<EaseSineInOut>(action);
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseSineInOut::reverse() const {
    return mirrored<EaseSineInOut>(m_inner.get());
}
// Half a cosine wave, level at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
float EaseSineInOut::ease(float t) const {
    return 0.5f * (1.0f - std::cos(PI * t));
}

// -- back -------------------------------------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return make<EaseBackIn>(action);
}
EaseBackIn* EaseBackIn::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseBackIn::reverse() const {
    return mirrored<EaseBackOut>(m_inner.get());
}
// Negative while t is below about 0.63, so the inner action first moves backwards: t = 0.5 gives
// about -0.088.
float EaseBackIn::ease(float t) const {
    return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT);
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return make<EaseBackOut>(action);
}
EaseBackOut* EaseBackOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseBackOut::reverse() const {
    return mirrored<EaseBackIn>(m_inner.get());
}
// The back-in curve turned about its centre: with t shifted to run from -1 to 0, t = 0.5 gives
// about 1.088, past the end, before settling at 1.
float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((BACK_OVERSHOOT + 1) * t + BACK_OVERSHOOT) + 1;
}

// -- elastic ----------------------------------------------------------------------------------------------

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    EaseElasticIn* e = make<EaseElasticIn>(action);
    if (e) e->m_period = period;
    return e;
}
EaseElasticIn* EaseElasticIn::clone() const {
    return create(m_inner->clone(), m_period);
}
ActionEase* EaseElasticIn::reverse() const {
    // Written out because mirrored calls create with the action alone, and the period has to be
    // passed on too.
    ActionInterval* r = m_inner->reverse();
    return r ? EaseElasticOut::create(r, m_period) : nullptr;
}
// The period is a share of the progress, not seconds: 0.3 in a two-second action makes waves of
// 0.6 s. The shift s of a quarter period puts the sine at -1 when t = 1, so the curve ends on 1.
// With period 0.3, t = 0.5 gives -0.015625.
float EaseElasticIn::ease(float t) const {
    float s = m_period / 4;
    t -= 1;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2 * PI / m_period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    EaseElasticOut* e = make<EaseElasticOut>(action);
    if (e) e->m_period = period;
    return e;
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(m_inner->clone(), m_period);
}
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseElasticIn::create(r, m_period) : nullptr;
}
// Here the quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0, then swings
// around 1 with a shrinking width. With period 0.3, t = 0.5 gives 1.015625.
float EaseElasticOut::ease(float t) const {
    float s = m_period / 4;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2 * PI / m_period) + 1;
}

// -- bounce -----------------------------------------------------------------------------------------------

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    return make<EaseBounceIn>(action);
}
EaseBounceIn* EaseBounceIn::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseBounceIn::reverse() const {
    return mirrored<EaseBounceOut>(m_inner.get());
}
// The bounce-out curve turned about its centre, so the small bounces come first: t = 0.5 gives 1 -
// 0.765625 = 0.234375.
float EaseBounceIn::ease(float t) const {
    return 1.0f - bounceOut(1.0f - t);
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return make<EaseBounceOut>(action);
}
EaseBounceOut* EaseBounceOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseBounceOut::reverse() const {
    return mirrored<EaseBounceIn>(m_inner.get());
}
float EaseBounceOut::ease(float t) const {
    return bounceOut(t);
}

// -- quadratic --------------------------------------------------------------------------------------------

EaseQuadraticActionIn* EaseQuadraticActionIn::create(ActionInterval* action) {
    return make<EaseQuadraticActionIn>(action);
}
EaseQuadraticActionIn* EaseQuadraticActionIn::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseQuadraticActionIn::reverse() const {
    return mirrored<EaseQuadraticActionOut>(m_inner.get());
}
float EaseQuadraticActionIn::ease(float t) const {
    return t * t;
}

EaseQuadraticActionOut* EaseQuadraticActionOut::create(ActionInterval* action) {
    return make<EaseQuadraticActionOut>(action);
}
EaseQuadraticActionOut* EaseQuadraticActionOut::clone() const {
    return create(m_inner->clone());
}
ActionEase* EaseQuadraticActionOut::reverse() const {
    return mirrored<EaseQuadraticActionIn>(m_inner.get());
}
// Equal to 1 - (1 - t)^2, the mirror of t * t: at t = 0.5 this gives 0.75 where the In curve gives
// 0.25.
float EaseQuadraticActionOut::ease(float t) const {
    return t * (2.0f - t);
}

}  // namespace engine
