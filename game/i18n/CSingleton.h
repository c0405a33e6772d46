// A process-wide instance of T made on first use; T befriends CSingleton<T> so its constructor can stay
// private, and names its teardown step as `static constexpr int GLOBAL_STEP` (one of GameGlobals). Main
// thread only.
#pragma once

#include "engine/base/GlobalState.h"

template <typename T>
class CSingleton {
public:
    /// The instance, created on first use; it lives until destroyInstance() or the global state's teardown.
    static T* getInstance() {
        if (!s_instance) {
            s_instance = new T();
            // The compiler's name of this function names T for the log of an ordering fault.
            engine::GlobalState::add(T::GLOBAL_STEP, __PRETTY_FUNCTION__, &CSingleton<T>::destroyInstance);
        }
        return s_instance;
    }
    /// Deletes the instance so the next getInstance() starts afresh (tests).
    static void destroyInstance() {
        delete s_instance;
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
