#pragma once
// Everything flat the renderer draws goes through one batch: sprites, text pieces, particles,
// blob shadows and the UI. Triangles are collected with their state (shading mode, texture,
// blending) and drawn in submission order, one draw call per run of equal state, from a
// single vertex upload. Order of submission is draw order; the callers sort.

#include "GlProgram.h"

#include "engine/core/Math.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine::render {

// A text's texture is a coverage map whose texels read as white with the coverage as their
// alpha (Textures::Text), so texts draw in the TEXTURE mode.
enum class EBatchMode { COLOR = 0, TEXTURE = 1, SOFT_SPOT = 2 };
inline constexpr int BATCH_MODES = 3;

struct BatchState {
    EBatchMode mode = EBatchMode::COLOR;
    GLuint texture = 0;
    bool additive = false;
    bool operator==(const BatchState&) const = default;
};

struct BatchVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

class QuadBatch {
public:
    ~QuadBatch();

    void Begin(const Mat4& viewProjection);
    void Triangle(const BatchState& state, const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
    // Corners counter-clockwise from bottom-left: bl, br, tr, tl.
    void Quad(const BatchState& state, const BatchVertex& bl, const BatchVertex& br, const BatchVertex& tr,
              const BatchVertex& tl);
    // Draws what was collected since Begin (or the last Flush).
    void Flush();
    size_t PendingVertices() const { return m_Vertices.size(); }
    // Triangles drawn by the flushes since the last call (the frame's statistics).
    long TakeDrawnTriangles() { return std::exchange(m_Drawn, 0); }
    // Why the batch draws nothing: the driver refused one of its programs. Empty while it
    // works, or before its first flush.
    const std::string& Failure() const { return m_Failure; }
    // Whether its vertex buffer was made (or refused) on a first draw.
    bool Started() const { return m_Tried; }
    // Makes the vertex buffer and every mode's program now rather than on their first draws;
    // false when the driver refused one (Failure says why).
    bool ReadyAllModes();

private:
    // The vertex buffer is made on the first flush that has something to draw, and each mode's
    // program on the first flush that draws in that mode (the driver keeps about 0.9 MB for a
    // linked program): the window's first frame (the start scene, only the background) goes on
    // screen without them, and a scene that never draws a mode never pays for it.
    bool Ready();
    bool Init(std::string& error);
    bool ReadyMode(EBatchMode mode);

    struct Command {
        BatchState state;
        size_t first;
        size_t count;
    };
    struct Program {
        GlProgram program;
        GLint viewProjection = -1;
        bool tried = false;
    };
    std::array<Program, BATCH_MODES> m_Programs;
    GLuint m_Vao = 0, m_Vbo = 0;
    size_t m_Capacity = 0;
    Mat4 m_Matrix{1.0f};
    std::vector<BatchVertex> m_Vertices;
    std::vector<Command> m_Commands;
    long m_Drawn = 0;
    bool m_Tried = false;
    std::string m_Failure;
};

}  // namespace engine::render
