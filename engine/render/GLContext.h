// Whether a GL context is current on this thread (set by the GL view), so GL objects are made only then.
// Each new context gets a new generation, so objects named in an earlier context are made again.
#pragma once

#include <vector>

namespace engine {

class GLContext {
public:
    static bool isCurrent() { return s_current; }
    static void setCurrent(bool current) {
        if (current && !s_current) {
            ++s_generation;
            s_retiredTextures.clear();  // names of the old context died with it
        }
        s_current = current;
    }
    static unsigned int generation() { return s_generation; }

    /// A texture name of the current context that nobody uses any more; the GL renderer deletes it.
    static void retireTexture(unsigned int name) { s_retiredTextures.push_back(name); }
    static std::vector<unsigned int> takeRetiredTextures() {
        std::vector<unsigned int> names;
        names.swap(s_retiredTextures);
        return names;
    }

private:
    static inline bool s_current = false;
    static inline unsigned int s_generation = 0;
    static inline std::vector<unsigned int> s_retiredTextures;
};

}  // namespace engine
