#include "engine/render/LineBreaker.h"

#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool isHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC);
}

/// Small kana and the prolonged sound mark: UAX #14's class CJ.
bool isSmallKana(char32_t c) {
    static const char32_t listed[] = U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶー";
    return std::char_traits<char32_t>::find(listed, std::char_traits<char32_t>::length(listed), c) != nullptr ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70) || c == 0x1B132 ||
           (c >= 0x1B150 && c <= 0x1B152) || c == 0x1B155 || (c >= 0x1B164 && c <= 0x1B167);
}

bool isThai(char32_t c) {
    return c >= 0x0E01 && c <= 0x0E5B;
}

/// The paragraph as the tailored rules see it: each tailored character stands in for a character of the
/// class it is tailored to, so the library's own rules (of whichever Unicode version it has) do the rest.
std::u32string tailored(const std::u32string& text) {
    std::u32string t = text;
    for (char32_t& c : t) {
        if (isHangul(c)) {
            // Korean sets its words apart with spaces and breaks lines only there: the Hangul classes as AL.
            c = U'a';
        } else if (isSmallKana(c)) {
            // Strict Japanese breaking: no line starts with a small kana or a prolonged sound mark (CJ as NS,
            // the class of U+3005 IDEOGRAPHIC ITERATION MARK).
            c = 0x3005;
        }
    }
    return t;
}

ThBrk* openThaiBreaker() {
    ThBrk* breaker = th_brk_new(nullptr);
    if (!breaker)
        log("LineBreaker: the Thai word list (libthai's thbrk.tri) cannot be read; Thai text breaks only at spaces");
    return breaker;
}

/// libthai's word breaker with its dictionary: loaded on the first Thai text, only read after that, kept
/// until exit; nullptr (said once) when the dictionary cannot be read.
ThBrk* thaiBreaker() {
    static const std::unique_ptr<ThBrk, void (*)(ThBrk*)> breaker(openThaiBreaker(), th_brk_delete);
    return breaker.get();
}

/// Adds the word breaks of the dictionary inside the Thai run [begin, end), which UAX #14 leaves whole.
void addThaiWordBreaks(const std::u32string& text, size_t begin, size_t end, std::vector<bool>& breaks) {
    ThBrk* breaker = thaiBreaker();
    if (!breaker) return;
    static_assert(sizeof(thwchar_t) == sizeof(char32_t), "libthai's wide characters are UTF-32");
    const std::wstring run(text.begin() + static_cast<long>(begin), text.begin() + static_cast<long>(end));
    std::vector<int> positions(run.size());
    const int found = th_brk_wc_find_breaks(breaker, run.c_str(), positions.data(), positions.size());
    for (int i = 0; i < found; ++i) {
        const size_t at = begin + static_cast<size_t>(positions[static_cast<size_t>(i)]);
        if (at > begin && at < end) breaks[at] = true;
    }
}

}  // namespace

std::vector<bool> LineBreaker::breakOpportunities(const std::u32string& paragraph) {
    const size_t n = paragraph.size();
    std::vector<bool> breaks(n, false);
    if (n < 2) return breaks;

    static_assert(sizeof(utf32_t) == sizeof(char32_t), "libunibreak's characters are UTF-32");
    static const bool indexed = (init_linebreak(), true);  // the library's look-up index, built once
    (void)indexed;
    const std::u32string seen = tailored(paragraph);
    std::vector<char> after(n);  // the library's verdict on the place after each character
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(seen.data()), n, nullptr, after.data());
    for (size_t i = 1; i < n; ++i)
        breaks[i] = after[i - 1] == LINEBREAK_ALLOWBREAK || after[i - 1] == LINEBREAK_MUSTBREAK;

    for (size_t i = 0; i < n;) {
        if (!isThai(paragraph[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && isThai(paragraph[end])) ++end;
        addThaiWordBreaks(paragraph, i, end, breaks);
        i = end;
    }
    return breaks;
}

}  // namespace engine
