/*
 * Builds the row of dots once and afterwards only swaps pictures or moves them. The constructor
 * makes and retains the sprites, and create() adds them as children and drops that extra
 * reference, so the tree alone keeps them alive.
 */
#include "gui/CPagePoint.h"

#include "engine/scene/Sprite.h"
#include "gui/xomUiHelper.h"

CPagePoint* CPagePoint::create(const std::string& selectedImage, const std::string& normalImage, int16_t count,
                               int showIndex) {
    auto* dots = new CPagePoint(selectedImage, normalImage, count, showIndex);
    dots->init();
    for (engine::Sprite* dot : dots->m_dots) {
        dots->addChild(dot);
        dot->release();  // the tree holds the dots now
    }
    return engine::autoreleased(dots);
}

CPagePoint::CPagePoint(const std::string& selectedImage, const std::string& normalImage, int16_t count, int showIndex)
    : m_count(count < 0 ? 0 : count), m_selectedImage(selectedImage), m_normalImage(normalImage) {
    // A `showIndex` outside the row matches no dot, so all of them start with the normal picture.
    for (int i = 0; i < m_count; ++i) {
        engine::Sprite* dot = xom_CreateSprite(i == showIndex ? selectedImage : normalImage);
        dot->retain();  // kept past the autorelease pool until create() adds it
        m_dots.push_back(dot);
    }
    float width = dotWidth();
    for (int i = 0; i < m_count; ++i) {
        // Half the row's width is cut to a whole number: five dots 15 wide give 75 / 2 = 37, so x
        // runs from -37 to 23.
        m_dots[static_cast<size_t>(i)]->setPositionX(
            static_cast<float>(i) * width -
            static_cast<float>(static_cast<int>(static_cast<float>(m_count) * width) / 2));
    }
}

float CPagePoint::dotWidth() const {
    return m_dots.empty() ? 0.0f : m_dots.front()->getContentSize().width;
}

void CPagePoint::setShowIndex(int index) {
    for (size_t i = 0; i < m_dots.size(); ++i) {
        const std::string& image = static_cast<int>(i) == index ? m_selectedImage : m_normalImage;
        // A picture that cannot be found leaves that dot as it was.
        if (engine::SpriteFrame* frame = xom_GetSpriteFrame(image)) m_dots[i]->setSpriteFrame(frame);
    }
}

void CPagePoint::updatePosition(float gap) {
    float step = dotWidth() + gap;
    for (size_t i = 0; i < m_dots.size(); ++i) {
        m_dots[i]->setPositionX(step * static_cast<float>(i) -
                                static_cast<float>(static_cast<int>(step * static_cast<float>(m_count)) / 2));
    }
}
