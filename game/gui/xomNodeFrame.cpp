/*
 * Builds a node of a given size with a nine-slice frame child and, on request, an overlay child of
 * the same size.
 */
#include "gui/xomNodeFrame.h"

#include "engine/scene/Scale9Sprite.h"
#include "gui/xomUiHelper.h"

xomNodeFrame* xomNodeFrame::create(const engine::Size& size, const std::string& frameImage, const char* overlayImage) {
    auto* node = engine::autoreleased(new xomNodeFrame());
    node->init();
    node->setContentSize(size);
    node->m_frame = xom_CreateScale9Sprite(frameImage, size);
    node->addChild(node->m_frame, -10);
    if (overlayImage) {
        node->m_overlay = xom_CreateScale9Sprite(overlayImage, size);
        // Children with a z-order between -10 and 100 draw between frame and overlay.
        node->addChild(node->m_overlay, 100);
    }
    return node;
}
