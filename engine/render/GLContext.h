// Whether a GL context is current on this thread (set by the GL view), so GL objects are made only then.
// Each new context gets a new generation, so objects named in an earlier context are made again.
#pragma once

namespace engine {

class GLContext {
public:
    static bool isCurrent() { return s_current; }
    static void setCurrent(bool current) {
        if (current && !s_current) ++s_generation;
        s_current = current;
    }
    static unsigned int generation() { return s_generation; }

private:
    static inline bool s_current = false;
    static inline unsigned int s_generation = 0;
};

}  // namespace engine
