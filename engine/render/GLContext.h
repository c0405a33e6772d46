// Whether a GL context is current on this thread (set by the GL view), so GL objects are made only then.
#pragma once

namespace engine {

class GLContext {
public:
    static bool isCurrent() { return s_current; }
    static void setCurrent(bool current) { s_current = current; }

private:
    static inline bool s_current = false;
};

}  // namespace engine
