#include "engine/scene/RenderTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
const char* const SAVE_KEY = "RenderTexture.saves";
}

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: size %dx%d is not positive", width, height);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    rt->initWithSize(width, height);
    rt->autorelease();
    return rt;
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
    if (!GLContext::isCurrent()) return true;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && std::strstr(ext, "GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    m_generation = GLContext::generation();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: framebuffer of %dx%d is incomplete (0x%x); nothing will be drawn into it", width, height,
            status);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(1, &m_depthStencil);
        m_framebuffer = m_depthStencil = 0;
        return false;
    }
    clear(Color4B(0, 0, 0, 0));
    return true;
}

RenderTexture::~RenderTexture() {
    if (GLContext::isCurrent() && m_generation == GLContext::generation()) {
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
        if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    }
    if (m_texture) m_texture->release();
}

Renderer* RenderTexture::renderer() const {
    return Director::getInstance()->getRenderer();
}

void RenderTexture::begin() {
    if (m_begun) {
        log("RenderTexture: begin() twice without end()");
        return;
    }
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
    save.done = std::async(std::launch::async,
                           [image = std::move(image), path, keepAlpha] { return image.saveToPNG(path, keepAlpha); });
    if (m_pending.empty()) {
        retain();  // released when the last pending save has reported
        Director::getInstance()->getScheduler()->schedule([this](float) { pollSaves(); }, this, 0, false, SAVE_KEY);
    }
    m_pending.push_back(std::move(save));
    return true;
}

void RenderTexture::pollSaves() {
    std::vector<PendingSave> finished;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            finished.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    bool last = m_pending.empty();
    if (last) Director::getInstance()->getScheduler()->unschedule(SAVE_KEY, this);
    for (PendingSave& save : finished) {
        bool ok = save.done.get();
        if (save.callback) save.callback(this, ok ? save.path : std::string());
    }
    if (last && !finished.empty()) release();
}

}  // namespace engine
