// Intrusive reference count shared by every engine object: retain, release, autorelease.
#pragma once

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; the object deletes itself when the count reaches zero.
    void release();
    /// Hands one reference to the current frame's pool, which releases it when the frame ends.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int m_referenceCount = 1;
};

}  // namespace engine
