/*
 * Defines the shared blend presets and the check that frames alternate: frameBegun asserts that
 * the in-frame flag is clear and sets it, frameEnded asserts the reverse.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Assert.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};
const BlendFunc BlendFunc::DISABLE{1, 0};

void Renderer::frameBegun() {
    KORVANE_ASSERT(!m_inFrame, "Renderer: beginFrame twice without endFrame");
    m_inFrame = true;
}

void Renderer::frameEnded() {
    KORVANE_ASSERT(m_inFrame, "Renderer: endFrame without beginFrame");
    m_inFrame = false;
}

}  // namespace engine
