// Where a paragraph may break into lines, by the rules of its scripts: Unicode line breaking (UAX #14, from
// libunibreak) tailored so that Korean breaks only between words and no small kana starts a line, and
// dictionary word breaks inside Thai, which writes no spaces between words (libthai).
#pragma once

#include <string>
#include <vector>

namespace engine {

class LineBreaker {
public:
    /// One flag per character of `paragraph` (a paragraph holds no '\n'): whether a line may start before
    /// that character. The first flag is always false; a line may always end where the paragraph ends.
    /// Main thread only (the Thai dictionary is loaded on the first Thai text and kept until exit).
    static std::vector<bool> breakOpportunities(const std::u32string& paragraph);
};

}  // namespace engine
