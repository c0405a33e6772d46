/*
 * Draws nodes into a texture through a framebuffer and writes copies of its pixels to PNG files in
 * the background. begin() and end() push and pop the framebuffer on the renderer, and clear() and
 * render() are built on that pair. A push happens only while the recorded context generation is
 * the current one. saveToFile() reads the pixels on the calling thread, hands them to an async
 * task and queues its future; a scheduled pollSaves() then collects finished tasks and runs their
 * callbacks.
 */
#include "engine/scene/RenderTexture.h"

#include <SDL_thread.h>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Scheduler.h"

namespace engine {

namespace {
// Names the poll in the scheduler together with the node as target, so schedule and unschedule
// must use the same pair.
const char* const SAVE_KEY = "RenderTexture.saves";
}

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: size %dx%d is not positive", width, height);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    rt->initWithSize(width, height);
    return autoreleased(rt);
}

bool RenderTexture::initWithSize(int width, int height) {
    init();
    m_width = width;
    m_height = height;
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_texture = Texture2D::createEmpty(width, height);
    m_texture->retain();
    m_sprite = Sprite::createWithTexture(m_texture);
    m_sprite->setFlippedY(true);  // framebuffer rows run bottom to top
    m_sprite->setAnchorPoint(Vec2(0, 0));
    addChild(m_sprite);
    // Without a context m_framebuffer stays 0, which is what begin(), end() and newImage() test
    // before they touch the render target.
    if (!GLContext::isCurrent()) return true;

    const Renderer::RenderTargetNames names = renderer()->createRenderTarget(m_texture, width, height);
    m_framebuffer = names.framebuffer;
    m_depthStencil = names.depthStencil;
    // GL names mean something only in the context that made them, so later uses compare this
    // number first.
    m_generation = GLContext::generation();
    if (!m_framebuffer) return false;
    clear(Color4B(0, 0, 0, 0));
    return true;
}

RenderTexture::~RenderTexture() {
    // current() is used because get() could make a new stage during teardown. Names from an
    // earlier context are not deleted, since the same numbers may belong to other objects in the
    // new one.
    Stage* stage = Stage::current();
    if (stage && m_generation == GLContext::generation()) {
        stage->getRenderer()->deleteRenderTarget({m_framebuffer, m_depthStencil});
    }
    if (m_texture) m_texture->release();
}

Renderer* RenderTexture::renderer() const {
    return Stage::get()->getRenderer();
}

void RenderTexture::begin() {
    // A second begin() is refused before anything is pushed, so one end() still balances the
    // stack.
    if (!KORVANE_ASSERT(!m_begun, "RenderTexture: begin() twice without end()")) return;
    m_begun = true;
    if (m_framebuffer && m_generation == GLContext::generation()) {
        renderer()->pushRenderTarget(m_framebuffer, m_width, m_height);
    }
}

void RenderTexture::beginWithClear(const Color4B& color) {
    begin();
    if (m_framebuffer) renderer()->clearTarget(color);
}

void RenderTexture::end() {
    if (!m_begun) return;
    m_begun = false;
    if (m_framebuffer && m_generation == GLContext::generation()) renderer()->popRenderTarget();
}

void RenderTexture::clear(const Color4B& color) {
    beginWithClear(color);
    end();
}

void RenderTexture::render(Node* node) {
    if (!node) return;
    begin();
    node->visit(renderer(), AffineTransform::IDENTITY);
    end();
}

Image RenderTexture::newImage() {
    Image image;
    if (m_framebuffer && m_generation == GLContext::generation()) {
        // Pushes the target directly instead of calling begin(), so m_begun keeps its value.
        renderer()->pushRenderTarget(m_framebuffer, m_width, m_height);
        image = renderer()->readPixels();
        renderer()->popRenderTarget();
    }
    if (image.empty()) image = Image(m_width, m_height, m_texture->getPixels(), true);  // nothing drawn for real
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool keepAlpha, SaveCallback callback) {
    if (fileName.empty()) {
        log("RenderTexture: saveToFile needs a file name");
        return false;
    }
    std::string path = fileName[0] == '/' ? fileName : FileUtils::getInstance()->getWritablePath() + fileName;
    Image image = newImage();
    PendingSave save;
    save.path = path;
    save.callback = std::move(callback);
    // The task owns its image and path and touches no member of the node. The async policy
    // matters: a deferred future would never report ready to the zero-second wait in pollSaves().
    save.done = std::async(std::launch::async, [image = std::move(image), path, keepAlpha] {
        bool saved = image.saveToPNG(path, keepAlpha);
        // SDL keeps per-thread state (its error text) that it frees on its own threads only.
        SDL_TLSCleanup();
        return saved;
    });
    // Only the first save of a batch retains and schedules; three overlapping saves share one
    // reference and one poll.
    if (m_pending.empty()) {
        retain();  // released when the last pending save has reported
        Stage::get()->getScheduler()->schedule([this](float) { pollSaves(); }, this, 0, false, SAVE_KEY);
    }
    m_pending.push_back(std::move(save));
    return true;
}

void RenderTexture::pollSaves() {
    // Finished saves are moved out before any callback runs, because a callback may call
    // saveToFile() and so change m_pending.
    std::vector<PendingSave> finished;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            finished.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Decided, and the poll removed, before the callbacks. A callback that saves again then finds
    // the queue empty and takes its own reference and poll, which a later unschedule here would
    // have cancelled.
    bool last = m_pending.empty();
    if (last) Stage::get()->getScheduler()->unschedule(SAVE_KEY, this);
    for (PendingSave& save : finished) {
        bool ok = save.done.get();
        if (save.callback) save.callback(this, ok ? save.path : std::string());
    }
    // Gives back the batch's reference last, as this may destroy the node; no member may be used
    // after it.
    if (last && !finished.empty()) release();
}

}  // namespace engine
