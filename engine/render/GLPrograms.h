// The GL renderer's shader programs: the sources, the attribute locations the vertex layout binds, which
// program draws what, and making one current with the projection it last missed.
// Needs the GL context of the renderer to be current. Main thread only.
#pragma once

#include <array>
#include <cstddef>

#include "engine/render/Renderer.h"

namespace engine {

class GLPrograms {
public:
    // Attribute locations, bound before linking so every program reads the one vertex layout.
    static constexpr unsigned int ATTRIB_POSITION = 0, ATTRIB_COLOR = 1, ATTRIB_TEXCOORD = 2, ATTRIB_ADDITIVE = 3,
                                  ATTRIB_COLOR2 = 4, ATTRIB_TEXCOORD2 = 5;

    GLPrograms() = default;
    ~GLPrograms();
    GLPrograms(const GLPrograms&) = delete;
    GLPrograms& operator=(const GLPrograms&) = delete;

    /// Compiles and links the first program, the others when first used; false when it failed (logged). A
    /// program that fails draws nothing (logged when it is first used).
    bool build();

    /// The program of a batch without two-layer quads: its shader kind, or a cheaper or additive-capable
    /// form of it as the batch's draws allow.
    static size_t forBatch(ShaderKind shader, bool additive, bool tinted, bool colourTinted);
    /// The program of one call of a two-layer batch (see TwoLayerRuns): call 1 composes two layers, the
    /// others take the one-sample textured programs.
    static size_t forRun(size_t run, bool additive, bool tinted, bool colourTinted);

    /// The projection every program draws with from now on (column-major).
    void setProjection(const std::array<float, 16>& projection);
    /// Makes a program current, handing it the projection if it missed the latest.
    void use(size_t program);
    /// Sets the alpha threshold of a program that has one.
    void setThreshold(size_t program, float threshold);

private:
    struct Program {
        unsigned int id = 0;
        int projection = -1, texture = -1, threshold = -1;
        bool tried = false;
    };
    bool make(size_t program);
    // The four shader kinds, the additive-capable forms of the first two, the untinted texture, the
    // two-layer textured program (additive-capable too), its form for layers tinted by opacity only, and
    // the texture tinted by opacity only.
    static constexpr size_t PROGRAM_COUNT = 10;
    std::array<Program, PROGRAM_COUNT> m_programs;

    std::array<float, 16> m_projection{};
    unsigned int m_projectionVersion = 1;
    std::array<unsigned int, PROGRAM_COUNT> m_programProjection{};  // version each program last received
};

}  // namespace engine
