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

/// How every create() ends: a freshly constructed object, initialised by the caller (whose constructor
/// it may be), is handed to the autorelease pool and returned. When `initialised` is false the object is
/// deleted instead and the answer is null; pass the init's result only where failure must give null (a
/// missing picture still gives an empty node, so most creates keep the object).
template <typename T>
T* autoreleased(T* object, bool initialised = true) {
    if (!initialised) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
