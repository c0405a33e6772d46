/*
 * Records a frame's draw calls instead of drawing them, then compares the record with the last
 * frame drawn to decide how much must reach the real renderer. The draw and clip calls append
 * commands whose geometry goes into shared vertex and index arrays; endFrame finds the changed
 * commands, turns them into damage boxes and replays the frame whole, in part, later or not at
 * all. Work that needs real pixels or another render target switches the frame to live mode: what
 * was recorded is replayed at once and later calls go straight to the target. The next frame is
 * then drawn whole.
 */
#include "engine/render/FrameRecorder.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {
template <typename T>
bool sameBytes(const std::vector<T>& a, size_t firstA, const std::vector<T>& b, size_t firstB, size_t count) {
    // Compares bytes, not values, so 0 and -0 count as different; that costs a redraw but misses
    // no change. The count test keeps memcmp away from the null pointer an empty vector may give.
    return count == 0 || std::memcmp(a.data() + firstA, b.data() + firstB, count * sizeof(T)) == 0;
}

bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// The flag marks whether a box has been taken yet, so that the empty starting Rect does not pull
// the union towards the origin.
Rect united(const Rect& a, const Rect& b, bool& any) {
    if (!any) {
        any = true;
        return b;
    }
    return a.unionWithRect(b);
}
}  // namespace

void FrameRecorder::beginFrame(const Color4B& clearColor) {
    frameBegun();
    m_frame.clearAll();
    m_frame.clear = clearColor;
    m_live = false;
    m_drawn = m_part = false;
    setLatency(0);
    m_clipLevel = 0;
    m_writingMask = false;
}

// The reference is good only until the next add, which may reallocate the command list. The
// latency in force at this moment is stored with the command.
FrameRecorder::Command& FrameRecorder::add(Kind kind) {
    m_frame.commands.emplace_back();
    Command& c = m_frame.commands.back();
    c.kind = kind;
    c.latency = getLatency();
    return c;
}

// Reads the first vertex unconditionally, so count must be at least 1; the draw calls return early
// on empty input.
Rect FrameRecorder::boxOf(const V2F_C4B_T2F* vertices, size_t count) {
    float minX = vertices[0].vertex.x, maxX = minX, minY = vertices[0].vertex.y, maxY = minY;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].vertex.x);
        maxX = std::max(maxX, vertices[i].vertex.x);
        minY = std::min(minY, vertices[i].vertex.y);
        maxY = std::max(maxY, vertices[i].vertex.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void FrameRecorder::drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                                  bool additive) {
    if (m_live) {
        m_target->drawSolidRect(transform, rect, color, additive);
        return;
    }
    Command& c = add(Kind::SolidRect);
    c.transform = transform;
    c.rect = rect;
    c.color = color;
    c.flag = additive;
    c.box = transform.apply(rect);
}

void FrameRecorder::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend,
                              ShaderKind shader, float alphaThreshold) {
    if (m_live) {
        m_target->drawQuads(texture, quads, count, blend, shader, alphaThreshold);
        return;
    }
    if (!quads || count == 0) return;
    Command& c = add(Kind::Quads);
    c.texture = texture;
    if (texture) {
        // The stamp and sampling flags are taken now, as same compares these rather than the
        // texture pointer. A texture with a new stamp therefore counts as changed even when its
        // quads are identical.
        c.stamp = texture->getStamp();
        c.linear = texture->isLinear();
        c.repeat = texture->isRepeat();
    }
    c.blend = blend;
    c.shader = shader;
    c.threshold = alphaThreshold;
    // An offset rather than a pointer, because the array may move as it grows. The count is in
    // vertices: three quads are stored as 12, and replay divides by 4 again.
    c.first = m_frame.vertices.size();
    c.count = count * 4;
    static_assert(sizeof(V2F_C4B_T2F_Quad) == 4 * sizeof(V2F_C4B_T2F), "a quad is four packed vertices");
    const auto* v = reinterpret_cast<const V2F_C4B_T2F*>(quads);
    m_frame.vertices.insert(m_frame.vertices.end(), v, v + c.count);
    c.box = boxOf(v, c.count);
}

void FrameRecorder::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t vertexCount,
                                  const uint16_t* indices, size_t indexCount, const BlendFunc& blend, ShaderKind shader,
                                  float alphaThreshold) {
    if (m_live) {
        m_target->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend, shader, alphaThreshold);
        return;
    }
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    Command& c = add(Kind::Triangles);
    c.texture = texture;
    if (texture) {
        c.stamp = texture->getStamp();
        c.linear = texture->isLinear();
        c.repeat = texture->isRepeat();
    }
    c.blend = blend;
    c.shader = shader;
    c.threshold = alphaThreshold;
    c.first = m_frame.vertices.size();
    c.count = vertexCount;
    c.firstIndex = m_frame.indices.size();
    c.indexCount = indexCount;
    m_frame.vertices.insert(m_frame.vertices.end(), vertices, vertices + vertexCount);
    // Indices are copied unshifted: they stay relative to this command's first vertex, and replay
    // passes a vertex pointer that starts there. Equal meshes thus compare equal wherever they lie
    // in the array.
    m_frame.indices.insert(m_frame.indices.end(), indices, indices + indexCount);
    c.box = boxOf(vertices, vertexCount);
}

bool FrameRecorder::beginClip(bool inverted, float alphaThreshold) {
    if (m_live) return m_target->beginClip(inverted, alphaThreshold);
    // Refuses a clip inside an unfinished mask or past the nesting limit. Nothing is recorded
    // then, so the caller must not end a clip that returned false, or it would close the enclosing
    // one.
    if (m_writingMask || m_clipLevel >= MAX_CLIP_LEVELS) return false;
    Command& c = add(Kind::BeginClip);
    c.flag = inverted;
    c.threshold = alphaThreshold;
    ++m_clipLevel;
    m_writingMask = true;
    return true;
}

void FrameRecorder::endClipMask() {
    if (m_live) {
        m_target->endClipMask();
        return;
    }
    if (!m_writingMask) return;
    m_writingMask = false;
    add(Kind::EndClipMask);
}

void FrameRecorder::endClip() {
    if (m_live) {
        m_target->endClip();
        return;
    }
    if (m_clipLevel == 0) return;
    // Closes a mask the caller left open, so each recorded EndClip comes after an EndClipMask for
    // the same level.
    endClipMask();
    --m_clipLevel;
    add(Kind::EndClip);
}

Renderer::RenderTargetNames FrameRecorder::createRenderTarget(Texture2D* colour, int width, int height) {
    // Only creates GL objects and draws nothing, so the frame can go on being recorded.
    return m_target ? m_target->createRenderTarget(colour, width, height) : RenderTargetNames{};
}

void FrameRecorder::deleteRenderTarget(const RenderTargetNames& names) {
    if (m_target) m_target->deleteRenderTarget(names);
}

void FrameRecorder::pushRenderTarget(unsigned int framebuffer, int width, int height) {
    // What was recorded so far belongs to the current target and has to be drawn before the target
    // changes.
    goLive();
    if (m_target) m_target->pushRenderTarget(framebuffer, width, height);
}

void FrameRecorder::popRenderTarget() {
    goLive();
    if (m_target) m_target->popRenderTarget();
}

void FrameRecorder::clearTarget(const Color4B& color) {
    goLive();
    if (m_target) m_target->clearTarget(color);
}

Image FrameRecorder::readPixels() {
    // The pixels are right only once the draws recorded before this call have been carried out.
    goLive();
    return m_target ? m_target->readPixels() : Image();
}

// Does nothing without a target, outside a frame or when already live. Replaying also reopens any
// clip still open in the record, so the clip calls that follow can be forwarded as they are.
void FrameRecorder::goLive() {
    if (m_live || !m_target || !m_inFrame) return;
    m_live = true;
    m_target->beginFrame(m_frame.clear);
    replay(*m_target, m_frame);
}

void FrameRecorder::replay(Renderer& to, const Frame& frame) const {
    for (const Command& c : frame.commands) {
        switch (c.kind) {
            case Kind::SolidRect:
                to.drawSolidRect(c.transform, c.rect, c.color, c.flag);
                break;
            case Kind::Quads:
                to.drawQuads(c.texture, reinterpret_cast<const V2F_C4B_T2F_Quad*>(frame.vertices.data() + c.first),
                             c.count / 4, c.blend, c.shader, c.threshold);
                break;
            case Kind::Triangles:
                to.drawTriangles(c.texture, frame.vertices.data() + c.first, c.count,
                                 frame.indices.data() + c.firstIndex, c.indexCount, c.blend, c.shader, c.threshold);
                break;
            case Kind::BeginClip:
                to.beginClip(c.flag, c.threshold);
                break;
            case Kind::EndClipMask:
                to.endClipMask();
                break;
            case Kind::EndClip:
                to.endClip();
                break;
        }
    }
}

// Commands of different frames are compared by content, each offset read against its own frame's
// arrays. The box and latency are left out: the box follows from the geometry, and latency alone
// changes no pixel.
bool FrameRecorder::same(const Frame& a, const Command& x, const Frame& b, const Command& y) {
    if (x.kind != y.kind) return false;
    switch (x.kind) {
        case Kind::SolidRect:
            return x.flag == y.flag && x.color == y.color && x.rect.equals(y.rect) &&
                   sameTransform(x.transform, y.transform);
        case Kind::Quads:
        case Kind::Triangles:
            return x.stamp == y.stamp && x.linear == y.linear && x.repeat == y.repeat && x.blend == y.blend &&
                   x.shader == y.shader && x.threshold == y.threshold && x.count == y.count &&
                   x.indexCount == y.indexCount && sameBytes(a.vertices, x.first, b.vertices, y.first, x.count) &&
                   sameBytes(a.indices, x.firstIndex, b.indices, y.firstIndex, x.indexCount);
        case Kind::BeginClip:
            return x.flag == y.flag && x.threshold == y.threshold;
        case Kind::EndClipMask:
        case Kind::EndClip:
            return true;
    }
    return false;
}

void FrameRecorder::addBoxes(const Frame& frame, const Command& c, const Frame* otherFrame, const Command* other,
                             std::vector<Rect>& boxes) {
    // Relies on the drawing kinds being declared up to Triangles and the clip kinds after it.
    if (c.kind > Kind::Triangles) return;  // a clip step draws nothing: its mask and content are draws
    if (c.kind != Kind::Quads || c.count <= 4) {
        boxes.push_back(c.box);
        return;
    }
    // Of quads drawn alike in both frames (an emitter's particles), only those that differ changed.
    const bool alike = other && other->kind == Kind::Quads && other->count == c.count && other->stamp == c.stamp &&
                       other->blend == c.blend && other->shader == c.shader && other->threshold == c.threshold &&
                       other->linear == c.linear && other->repeat == c.repeat;
    for (size_t q = 0; q < c.count; q += 4) {
        const V2F_C4B_T2F* v = frame.vertices.data() + c.first + q;
        // A particle that moved is added twice, at its new place from this frame and at its old
        // place when the previous frame's command goes through here; one that stayed put is added
        // by neither.
        if (alike && std::memcmp(v, otherFrame->vertices.data() + other->first + q, 4 * sizeof(V2F_C4B_T2F)) == 0)
            continue;
        boxes.push_back(boxOf(v, 4));
    }
}

std::vector<Rect> FrameRecorder::gather(std::vector<Rect> boxes) {
    // Past this many the parts would cost more than one box around them.
    constexpr size_t kMostBoxes = 512;
    if (boxes.size() > kMostBoxes) {
        bool any = false;
        Rect all;
        for (const Rect& b : boxes) all = united(all, b, any);
        return {all};
    }
    // Boxes that meet (or nearly: a pixel apart at the smallest window) are one part.
    constexpr float kNear = 2;
    auto near = [](const Rect& a, const Rect& b) {
        // With a gap of 2, a box ending at 10 and one starting at 12 are joined, while one
        // starting at 12.5 stays apart.
        return a.getMinX() - kNear <= b.getMaxX() && b.getMinX() - kNear <= a.getMaxX() &&
               a.getMinY() - kNear <= b.getMaxY() && b.getMinY() - kNear <= a.getMaxY();
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (!near(boxes[i], boxes[j])) continue;
                boxes[i] = boxes[i].unionWithRect(boxes[j]);
                // The last box fills the gap and j steps back to test it. The outer loop runs
                // again because a grown box may now reach one tested earlier.
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
                --j;
            }
    }
    // Then the two whose box together adds least, until few enough are left.
    auto area = [](const Rect& r) { return static_cast<double>(r.size.width) * r.size.height; };
    while (boxes.size() > MAX_PARTS) {
        size_t bi = 0, bj = 1;
        double best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Two 10 by 10 boxes with a gap of 10 between them share a 30 by 10 box: 300 - 200
                // = 100 units would be redrawn for nothing.
                const double added = area(boxes[i].unionWithRect(boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (best < 0 || added < best) {
                    best = added;
                    bi = i;
                    bj = j;
                }
            }
        boxes[bi] = boxes[bi].unionWithRect(boxes[bj]);
        boxes[bj] = boxes.back();
        boxes.pop_back();
    }
    return boxes;
}

// Fills damage only for Change::Part. The latency becomes the smallest among the changed commands
// of both frames, so one urgent change is not held up by patient ones.
FrameRecorder::Change FrameRecorder::findDamage(std::vector<Rect>& damage, float& latency) const {
    const std::vector<Command>& now = m_frame.commands;
    const std::vector<Command>& before = m_last.commands;
    // What changed lies between the longest equal start and the longest equal end of the two frames: a
    // moving emitter, a label that changed or a node that came or went leaves the rest in place.
    size_t head = 0;
    while (head < now.size() && head < before.size() && same(m_frame, now[head], m_last, before[head])) ++head;
    size_t tail = 0;
    // The tail may not reach back into the head. For A A before and A now, the head takes the
    // single A, the tail stays 0 and the second old A is the change.
    while (tail < now.size() - head && tail < before.size() - head &&
           same(m_frame, now[now.size() - 1 - tail], m_last, before[before.size() - 1 - tail]))
        ++tail;
    if (head + tail == now.size() && head + tail == before.size()) return Change::None;
    std::vector<Rect> boxes;
    // Where both frames have as many changed commands, each is compared with its counterpart.
    const size_t changedNow = now.size() - tail - head, changedBefore = before.size() - tail - head;
    // Going from A B C D to A X C D gives head 1 and tail 2, so B is paired with X at index 1.
    // With unequal counts there is no counterpart and every quad in the range counts as changed.
    const bool paired = changedNow == changedBefore;
    bool anyLatency = false;
    auto least = [&](const Command& c) {
        latency = anyLatency ? std::min(latency, c.latency) : c.latency;
        anyLatency = true;
    };
    for (size_t i = head; i < now.size() - tail; ++i) {
        least(now[i]);
        addBoxes(m_frame, now[i], paired ? &m_last : nullptr, paired ? &before[i] : nullptr, boxes);
    }
    // The old commands count as well: what they covered has to be repainted where something moved
    // away or vanished.
    for (size_t i = head; i < before.size() - tail; ++i) {
        least(before[i]);
        addBoxes(m_last, before[i], paired ? &m_frame : nullptr, paired ? &now[i] : nullptr, boxes);
    }
    // Only clip steps changed: what they clip may show differently anywhere.
    if (boxes.empty()) return Change::Whole;
    damage = gather(std::move(boxes));
    return Change::Part;
}

void FrameRecorder::endFrame() {
    frameEnded();
    m_drawn = m_part = m_holding = false;
    if (!m_target) return;
    if (m_live) {
        m_target->endFrame();
        m_drawnAt = m_now;
        // A target drawn into in the frame may have changed what later frames show.
        m_haveLast = false;
        m_drawn = true;
        m_live = false;
        m_lastTargetDraws = m_target->getTargetDraws();
        return;
    }
    Change change = Change::Whole;
    std::vector<Rect> damage;
    float latency = 0;
    // Each condition rules out comparison: no earlier frame, another clear colour, draws into a
    // render target that no command shows, or a capture that wants a full frame.
    if (m_haveLast && m_frame.clear == m_last.clear && m_target->getTargetDraws() == m_lastTargetDraws &&
        !m_target->isCaptureRequested())
        change = findDamage(damage, latency);
    if (change == Change::None) return;
    // The last frame drawn stays the one compared with, so a change held back is drawn in full later.
    constexpr double kSlack = 1e-6;  // the sum of a frame's steps may fall a rounding short of the latency
    // With a latency of 0.1 and the last draw at 2.00, a change at 2.05 is held until 2.10.
    // Returning here leaves m_last alone, so the next frame finds the same difference again.
    if (change == Change::Part && latency > 0 && m_now + kSlack < m_drawnAt + latency) {
        m_holding = true;
        m_holdUntil = m_drawnAt + latency;
        return;
    }
    const bool whole = change == Change::Whole;
    if (whole || !m_target->canDrawPartOfFrame()) {
        m_target->beginFrame(m_frame.clear);
    } else {
        m_target->beginFramePart(m_frame.clear, damage);
        m_part = true;
        m_damage = damage;
    }
    // The whole record is replayed for a partial frame too; the damage given to beginFramePart is
    // what tells the target which areas matter.
    replay(*m_target, m_frame);
    m_target->endFrame();
    m_drawn = true;
    m_drawnAt = m_now;
    m_lastTargetDraws = m_target->getTargetDraws();
    // Swapping spares a copy of the arrays. The commands keep their offsets, which stay valid
    // because the arrays travel with them, and beginFrame clears the older frame left in m_frame.
    std::swap(m_frame, m_last);
    m_haveLast = true;
}

}  // namespace engine
