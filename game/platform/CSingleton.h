// Created-on-first-use holder for the platform objects that have no getInstance() of their own.
// destroyInstance() exists for tests, which must start each case from a fresh object.
#pragma once

template <typename T>
class CSingleton {
public:
    static T* getInstance() {
        if (!slot()) slot() = new T();
        return slot();
    }
    /// The object if it exists, without creating it.
    static T* peekInstance() { return slot(); }
    static void destroyInstance() {
        delete slot();
        slot() = nullptr;
    }

private:
    static T*& slot() {
        static T* instance = nullptr;
        return instance;
    }
};
