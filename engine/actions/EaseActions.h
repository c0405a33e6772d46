// The fixed-curve eases: exponential, sine, back, elastic, bounce and quadratic, each an ActionEase
// (see ActionEase.h for the shared rules). Each create() returns an autoreleased ease, or nullptr
// with a log line for a null action; reverse() mirrors the curve around the reversed inner action.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    EaseExponentialInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

/// Pulls back a little before it starts (overshoot 1.70158).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

/// Overshoots a little before it settles (overshoot 1.70158).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

/// Winds up with growing swings of the given period (a fraction of the duration).
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    float getPeriod() const { return m_period; }
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
    float m_period = 0.3f;
};

/// Overshoots and settles with shrinking swings of the given period.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float getPeriod() const { return m_period; }
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
    float m_period = 0.3f;
};

/// Bounces off the start before it leaves.
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

/// Lands and bounces on the end point.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseQuadraticActionIn : public ActionEase {
public:
    static EaseQuadraticActionIn* create(ActionInterval* action);
    EaseQuadraticActionIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

class EaseQuadraticActionOut : public ActionEase {
public:
    static EaseQuadraticActionOut* create(ActionInterval* action);
    EaseQuadraticActionOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    float ease(float time) const override;
};

}  // namespace engine
