// A null renderer that also keeps what was submitted, so tests can check geometry, colours and blending.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace testsupport {

class CaptureRenderer : public engine::NullRenderer {
public:
    struct Submission {
        engine::Texture2D* texture = nullptr;
        std::vector<engine::V2F_C4B_T2F_Quad> quads;
        engine::BlendFunc blend;
    };

    void drawQuads(engine::Texture2D* texture, const engine::V2F_C4B_T2F_Quad* quads, size_t count,
                   const engine::BlendFunc& blend, engine::ShaderKind shader, float threshold) override {
        NullRenderer::drawQuads(texture, quads, count, blend, shader, threshold);
        submissions.push_back({texture, std::vector<engine::V2F_C4B_T2F_Quad>(quads, quads + count), blend});
    }

    /// Every quad of every submission, in order.
    std::vector<engine::V2F_C4B_T2F_Quad> allQuads() const {
        std::vector<engine::V2F_C4B_T2F_Quad> out;
        for (const Submission& s : submissions) out.insert(out.end(), s.quads.begin(), s.quads.end());
        return out;
    }

    std::vector<Submission> submissions;
};

}  // namespace testsupport
