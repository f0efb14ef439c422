// The sprite scene's limit: the same picture as the sprite scene (20,000
// 32 x 32 quads of one generated 256 x 256 texture, 16 source rectangles, in
// an 800 x 600 window, each frame cleared and presented) drawn the barest way
// OpenGL allows: the quads built once into one static vertex buffer with an
// index buffer, one draw call a frame through the fixed-function pipeline.
// The window, its depth buffer, the blend, the texture sampling, the swap
// interval and the heap setting are the engine's devices' ones, so that the
// difference is the engine's own work. Run by bench_gl_sprites as a child;
// SPRITES and FRAMES as for the scene. Prints "bare sprites ... ms_per_frame="
// with the processor time per frame of the process and of its main thread.
#include "SpriteScenePicture.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <time.h>
#include <vector>

namespace
{

int countFromEnvironment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

struct Vertex
{
    float x, y, u, v;
};

double clockMillis(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int, char**)
{
    const int sprites = countFromEnvironment("SPRITES", 20000);
    const int frames = countFromEnvironment("FRAMES", 300);
    // As the engine's batch sets it: the rasteriser's per-frame bins stay
    // on the heap instead of being mapped anew every frame.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);

    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "sprites limit: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    for (int depthBits : {32, 24})
    {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("sprites", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (window)
            break;
    }
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "sprites limit: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    const std::vector<uint8_t> rgba = bench::spriteScenePicture();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The engine samples a quad drawn one texel a pixel at the nearest texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);

    // The scene's quads, in its order: sprite i at ((i * 37) % 780,
    // (i * 91) % 580) showing source rectangle i % 16.
    std::vector<Vertex> vertices;
    std::vector<GLuint> indices;
    vertices.reserve(static_cast<size_t>(sprites) * 4);
    indices.reserve(static_cast<size_t>(sprites) * 6);
    for (int i = 1; i <= sprites; ++i)
    {
        const int q = i % 16;
        const float x = static_cast<float>((i * 37) % 780);
        const float y = static_cast<float>((i * 91) % 580);
        const float u = static_cast<float>((q % 4) * 64) / 256;
        const float v = static_cast<float>((q / 4) * 64) / 256;
        const float side = 32.0f / 256;
        const GLuint first = static_cast<GLuint>(vertices.size());
        vertices.push_back({x, y, u, v});
        vertices.push_back({x + 32, y, u + side, v});
        vertices.push_back({x + 32, y + 32, u + side, v + side});
        vertices.push_back({x, y + 32, u, v + side});
        for (GLuint corner : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + corner);
    }
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), nullptr);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(2 * sizeof(float)));

    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);

    const auto start = std::chrono::steady_clock::now();
    const double processStart = clockMillis(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = clockMillis(CLOCK_THREAD_CPUTIME_ID);
    for (int frame = 0; frame < frames; ++frame)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(window);
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
    }
    const double threadMs = clockMillis(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const double processMs = clockMillis(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("bare sprites sprites=%d frames=%d ms_per_frame=%.3f process_cpu_ms_per_frame=%.3f "
                "main_thread_cpu_ms_per_frame=%.3f\n",
                sprites, frames, elapsed.count() / frames, processMs / frames, threadMs / frames);

    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
