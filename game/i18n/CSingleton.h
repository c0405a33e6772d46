// A process-wide instance of T made on first use; T befriends CSingleton<T> so its constructor can stay
// private. Main thread only.
#pragma once

template <typename T>
class CSingleton {
public:
    /// The instance, created on first use; it lives until destroyInstance() or the end of the process.
    static T* getInstance() {
        if (!s_instance) s_instance = new T();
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
