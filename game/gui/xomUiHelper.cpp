#include "gui/xomUiHelper.h"

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return pieces;
    size_t i = 0;
    while (i < text.size()) {
        size_t p = text.find(delimiter, i);
        if (p == std::string::npos) break;
        pieces.push_back(text.substr(i, p - i));
        i = p + delimiter.size();
    }
    return pieces;
}
