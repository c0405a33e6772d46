// A row of page-indicator dots centred on the node's origin; one dot shows the selected picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class CPagePoint : public engine::Node {
public:
    /// `count` dots, the one at `showIndex` selected (autoreleased).
    static CPagePoint* create(const std::string& selectedImage, const std::string& normalImage, int16_t count,
                              int showIndex);

    void setShowIndex(int index);
    /// Spreads the dots with `gap` units between neighbours, still centred.
    void updatePosition(float gap);
    int16_t getCount() const { return m_count; }
    const std::vector<engine::Sprite*>& getDots() const { return m_dots; }

protected:
    CPagePoint(const std::string& selectedImage, const std::string& normalImage, int16_t count, int showIndex);

private:
    float dotWidth() const;

    int16_t m_count = 0;
    std::string m_selectedImage;
    std::string m_normalImage;
    std::vector<engine::Sprite*> m_dots;  // children
};
