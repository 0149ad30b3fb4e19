// The floor the game's frames are measured against: a bare SDL2 + OpenGL ES 3.0 program
// that draws as many triangles as a game frame, straight into the window, without a frame
// cap or vsync. The triangles tile the window once (a grid of lit, depth-tested cells), so
// every pixel is shaded once, as a frame with no overdraw would be.
//
//   bare_triangles --triangles 9000 --frames 600 [--width 540 --height 960]
//   bare_triangles: stats: 600 frames; frame ms p50 ... p90 ... p99 ... max ...; over 16.7 ms 0.0%
//
// A frame is clear, draw, swap; its time is the wall time from one swap to the next. The
// allocator is set as the game's window sets it. Run
// under a display (xvfb-run); bench/window runs it interleaved with the game and reads its
// peak memory from /usr/bin/time.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

const char* const VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
out vec3 vNormal;
void main() {
    vNormal = aNormal;
    gl_Position = vec4(aPosition, 1.0);
}
)";

const char* const FRAGMENT = R"(#version 300 es
precision highp float;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    float diffuse = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.8, 0.5))), 0.0);
    fragColor = vec4(vec3(0.9, 0.5, 0.3) * (0.35 + 0.65 * diffuse), 1.0);
}
)";

GLuint Compile(GLenum kind, const char* source)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        std::fprintf(stderr, "bare_triangles: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

struct Vertex {
    float position[3];
    float normal[3];
};

// About `triangles` triangles in a grid of cells over clip space, two per cell, the cells as
// square as the window allows; normals tilted cell by cell so the shading is not constant.
std::vector<Vertex> Grid(int triangles, int width, int height)
{
    const int cells = std::max(1, triangles / 2);
    int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(cells * static_cast<double>(width) / height))));
    int rows = std::max(1, cells / columns);
    std::vector<Vertex> v;
    v.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns) * 6);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            float x0 = -1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(columns);
            float x1 = -1.0f + 2.0f * static_cast<float>(c + 1) / static_cast<float>(columns);
            float y0 = -1.0f + 2.0f * static_cast<float>(r) / static_cast<float>(rows);
            float y1 = -1.0f + 2.0f * static_cast<float>(r + 1) / static_cast<float>(rows);
            float z = 0.5f * static_cast<float>((r * 7 + c * 3) % 11) / 11.0f;
            float nx = std::sin(static_cast<float>(c) * 0.3f), ny = 1.0f, nz = std::cos(static_cast<float>(r) * 0.2f);
            Vertex a{{x0, y0, z}, {nx, ny, nz}}, b{{x1, y0, z}, {nx, ny, nz}}, cc{{x1, y1, z}, {nx, ny, nz}},
                d{{x0, y1, z}, {nx, ny, nz}};
            v.insert(v.end(), {a, b, cc, a, cc, d});
        }
    return v;
}

double Percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    // The allocator settings the game's window runs with (app/Runner.cpp). With glibc's
    // defaults the driver's per-frame stores are given back to the system at the end of each
    // frame and faulted in again at the next, about a millisecond a frame here that the game
    // does not pay: a floor should not carry a cost the game has already shed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    int triangles = 9000, frames = 600, width = 540, height = 960;
    for (int i = 1; i + 1 < argc; i += 2) {
        int value = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--triangles")) triangles = std::max(2, value);
        else if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, value);
        else if (!std::strcmp(argv[i], "--width")) width = std::max(16, value);
        else if (!std::strcmp(argv[i], "--height")) height = std::max(16, value);
        else {
            std::fprintf(stderr, "bare_triangles: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_triangles: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare triangles", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_triangles: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, VERTEX));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, FRAGMENT));
    glLinkProgram(program);
    const std::vector<Vertex> grid = Grid(triangles, width, height);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(Vertex)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);

    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glViewport(0, 0, width, height);
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(grid.size()));
        SDL_GL_SwapWindow(window);
        auto now = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 1.0 / 60.0; });
    std::fprintf(stderr,
                 "bare_triangles: stats: %d frames, %zu triangles; frame ms p50 %.2f p90 %.2f p99 %.2f max %.2f; "
                 "over 16.7 ms %.1f%%\n",
                 frames, grid.size() / 3, Percentile(times, 50) * 1e3, Percentile(times, 90) * 1e3,
                 Percentile(times, 99) * 1e3, Percentile(times, 100) * 1e3,
                 100.0 * static_cast<double>(over) / static_cast<double>(frames));
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
