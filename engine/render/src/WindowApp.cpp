#include "engine/render/WindowApp.h"

#include "GlProgram.h"
#include "InputFeeder.h"
#include "Renderer.h"

#include "engine/core/Input.h"
#include "engine/core/QuitQuestion.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/FontSet.h"
#include "engine/ui/Sprite.h"

#include "engine/platform/LocalHaptics.h"
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <tuple>
#include <utility>
#include <iostream>
#include <thread>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

constexpr int ASPECT_W = 9, ASPECT_H = 16;

// A remembered place is used only when the window's middle is on a display that is there
// now (a second monitor may have gone).
bool OnSomeDisplay(const WindowPlacement& p)
{
    SDL_Point middle{p.x + p.width / 2, p.y + p.height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) return true;
    }
    return false;
}

}  // namespace

struct WindowApp::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    bool padsTried = false;
    bool pumped = false;
    bool padsStarted = false;
    SDL_GameController* pad = nullptr;
    std::unique_ptr<FontSet> fonts;
    std::vector<std::string> fontWarnings;
    std::future<std::pair<std::unique_ptr<FontSet>, std::vector<std::string>>> fontsOpening;
    bool fontsTaken = false;
    std::unique_ptr<render::Renderer> renderer;
    render::InputFeeder input;
    std::string driver;
    // What stopped the window after it opened (a pass the driver refused on first use).
    std::string failure;

    // The game area: a 9:16 rect in the middle of the drawable.
    int drawableW = 0, drawableH = 0;
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;  // areaY from the top
    // The frame drawn since the last Present (still in the back buffer), and the copy of
    // the last presented one that keepLastFrame takes: GL rows from the bottom.
    bool rendered = false;
    // Rendered since the last Present; handed to the driver and not swapped yet (holdFrames);
    // a frame has been on screen.
    bool fresh = false;
    bool held = false;
    bool shownOnce = false;
    std::function<void()> whenIdle;
    std::vector<uint8_t> kept;
    int keptW = 0, keptH = 0;

    bool closed = false;
    bool paused = false;
    bool vsyncActive = false;
    int refreshRate = 0;
    Clock::time_point lastPresent{};
    Clock::time_point nextDeadline{};
    double frameSeconds = 1.0 / 60.0;
    int frameRateCap = -1;
    WindowPlacement placement;

    ~Impl()
    {
        Sprite::DecodeAhead(false);
        SetQuitQuestion({});
        SavePlacement();
        if (auto* local = dynamic_cast<LocalHaptics*>(&Platform::Haptics())) local->SetRumbleOutput({});
        if (context) {
            renderer.reset();
            SDL_GL_DeleteContext(context);
        }
        fonts.reset();
        if (pad) SDL_GameControllerClose(pad);
        if (window) SDL_DestroyWindow(window);
        if (padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void UpdateLayout()
    {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        drawableW = std::max(1, drawableW);
        drawableH = std::max(1, drawableH);
        if (drawableW * ASPECT_H > drawableH * ASPECT_W) {
            areaH = drawableH;
            areaW = std::max(1, static_cast<int>(std::lround(drawableH * static_cast<double>(ASPECT_W) / ASPECT_H)));
        } else {
            areaW = drawableW;
            areaH = std::max(1, static_cast<int>(std::lround(drawableW * static_cast<double>(ASPECT_H) / ASPECT_W)));
        }
        areaX = (drawableW - areaW) / 2;
        areaY = (drawableH - areaH) / 2;
        Vec2 scale(ww > 0 ? static_cast<float>(drawableW) / static_cast<float>(ww) : 1.0f,
                   wh > 0 ? static_cast<float>(drawableH) / static_cast<float>(wh) : 1.0f);
        input.SetMapping(scale, Vec2(areaX, areaY), Vec2(areaW, areaH));
        Screen::SetSize(areaW, areaH);
    }

    // The game area's rect in GL's window coordinates (from the bottom-left).
    int AreaBottom() const { return drawableH - areaY - areaH; }

    // The game area of the back buffer, GL rows from the bottom.
    void ReadBackBuffer(std::vector<uint8_t>& raw) const
    {
        raw.resize(static_cast<size_t>(areaW) * static_cast<size_t>(areaH) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(areaX, AreaBottom(), areaW, areaH, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    }

    void Pause(bool value)
    {
        if (paused == value) return;
        paused = value;
        if (World* w = World::CurrentOrNull()) w->SetApplicationPaused(value);
    }

    // The fonts (fontconfig's scan, every language checked against the faces) are looked for
    // on a thread once the first frame is on screen (the start's first frame has no text),
    // and taken by the renderer when it first lays out a text, waiting for them if need be.
    void StartFonts()
    {
        if (fontsTaken || fontsOpening.valid()) return;
        fontsOpening = std::async(std::launch::async, [] {
            std::vector<std::string> warnings;
            auto set = FontSet::Open(FontOptions::SystemDefaults(), warnings);
            return std::make_pair(std::move(set), std::move(warnings));
        });
    }

    const FontSet* TakeFonts()
    {
        if (fontsTaken) return fonts.get();
        StartFonts();
        fontsTaken = true;
        std::tie(fonts, fontWarnings) = fontsOpening.get();
        for (auto& line : fontWarnings) std::cerr << "springline: warning: " << line << "\n";
        return fonts.get();
    }

    // Looking for pads (SDL's device scan) waits until the first frame is on screen, or the
    // second call for events where frames are not shown: no press can come before it.
    void StartPads()
    {
        if (std::exchange(padsTried, true)) return;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        padsStarted = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
    }

    void OpenPad(int index)
    {
        if (pad || !SDL_IsGameController(index)) return;
        pad = SDL_GameControllerOpen(index);
    }

    // The pad that was unplugged gives way to any other one still connected.
    void ClosePad(SDL_JoystickID which)
    {
        if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != which) return;
        SDL_GameControllerClose(pad);
        pad = nullptr;
        for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i) OpenPad(i);
    }

    bool Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    void ToggleFullscreen()
    {
        SDL_SetWindowFullscreen(window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        UpdateLayout();
    }

    // The windowed placement, kept up to date so that leaving from full screen still
    // remembers where the window was.
    void NotePlacement()
    {
        if (Fullscreen() || (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)) return;
        SDL_GetWindowPosition(window, &placement.x, &placement.y);
        SDL_GetWindowSize(window, &placement.width, &placement.height);
        placement.known = true;
    }

    void SavePlacement()
    {
        if (options.placementFile.empty() || !window) return;
        NotePlacement();
        placement.fullscreen = Fullscreen();
        std::string error;
        if (!SaveWindowPlacement(options.placementFile, placement, error))
            std::cerr << "springline: warning: " << error << "\n";
    }

    // Asked on the back key where there is no dialog to close. The world is paused while
    // the box is up, as for a lost focus.
    bool AskQuit()
    {
        const QuitBoxTexts texts =
            options.quitBoxTexts ? options.quitBoxTexts() : QuitBoxTexts{"Quit " + options.title + "?", "Keep playing", "Quit"};
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, texts.keepPlaying.c_str()},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, texts.quit.c_str()},
        };
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window, options.title.c_str(), texts.question.c_str(),
                                     2, buttons, nullptr};
        input.ReleaseAll();
        const bool wasPaused = paused;
        Pause(true);
        int answer = 0;
        if (SDL_ShowMessageBox(&box, &answer) != 0) {
            // Without a box (no way to show one on this desktop) the game plays on; the
            // player still quits by closing the window.
            std::cerr << "springline: warning: cannot ask whether to quit (" << SDL_GetError()
                      << "); close the window to quit\n";
            answer = 0;
        }
        Pause(wasPaused);
        return answer == 1;
    }

    // Puts the back buffer on screen (a copy of it first with keepLastFrame) and waits out
    // the rest of the frame-rate cap.
    void Swap()
    {
        if (rendered && options.keepLastFrame) {
            ReadBackBuffer(kept);
            keptW = areaW;
            keptH = areaH;
        }
        SDL_GL_SwapWindow(window);
        rendered = false;
        held = false;
        shownOnce = true;
        if (whenIdle) std::exchange(whenIdle, nullptr)();
        StartPads();
        StartFonts();

        int cap = frameRateCap < 0 ? Time::TargetFrameRate() : frameRateCap;
        if (frameRateCap < 0 && cap <= 0) cap = 60;
        // A working vsync at no more than the cap already paces the frames.
        bool vsyncPaces = vsyncActive && refreshRate > 0 && refreshRate <= cap + 1;
        auto now = Clock::now();
        if (cap > 0 && !vsyncPaces) {
            auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
            nextDeadline += period;
            // After a stall, start counting again rather than rushing to catch up.
            if (now > nextDeadline + period) nextDeadline = now;
            else if (nextDeadline > now) std::this_thread::sleep_until(nextDeadline);
            now = Clock::now();
        }
        frameSeconds = std::clamp(std::chrono::duration<double>(now - lastPresent).count(), 0.0, 0.25);
        lastPresent = now;
    }

    void InstallRumble()
    {
        if (auto* local = dynamic_cast<LocalHaptics*>(&Platform::Haptics())) {
            local->SetRumbleOutput([this](const RumblePulse& p) {
                if (!pad) return;
                auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
                SDL_GameControllerRumble(pad, level(p.lowFrequency), level(p.highFrequency),
                                         static_cast<Uint32>(std::max(0, p.durationMs)));
            });
        }
    }
};

WindowApp::WindowApp() : m(std::make_unique<Impl>()) {}
WindowApp::~WindowApp() = default;

std::unique_ptr<WindowApp> WindowApp::Create(const WindowOptions& options, std::string& error)
{
    // Without a display SDL would fall back to an invisible off-screen driver; a player who
    // forgot the display should hear so instead. SDL_VIDEODRIVER still picks one on purpose.
    const bool driverChosen = EnvSet("SDL_VIDEODRIVER");
    if (!driverChosen && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (run from a desktop session or under "
                "xvfb-run, or use --headless)";
        return nullptr;
    }
    std::unique_ptr<WindowApp> app(new WindowApp());
    Impl& m = *app->m;
    m.options = options;
    // Every picture loaded from now on will be drawn: its pixels are decoded on a thread of
    // their own while the scene goes on loading.
    Sprite::DecodeAhead(true);
    m.frameRateCap = options.frameRateCap;

    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: SDL could not open the video device: ") + SDL_GetError();
        return nullptr;
    }
    m.videoStarted = true;
    std::string videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverChosen && (videoDriver == "offscreen" || videoDriver == "dummy")) {
        error = "no display: SDL found no display to open a window on (only its " + videoDriver + " driver)";
        return nullptr;
    }
    if (options.displayOpened) options.displayOpened();

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn straight into the window, so the window has the depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int w = options.width > 0 ? options.width : 540;
    int h = options.height > 0 ? options.height : 960;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (!options.placementFile.empty()) {
        std::string warning;
        m.placement = LoadWindowPlacement(options.placementFile, warning);
        if (!warning.empty()) std::cerr << "springline: warning: " << warning << "\n";
        if (m.placement.known) {
            w = m.placement.width;
            h = m.placement.height;
            if (OnSomeDisplay(m.placement)) {
                x = m.placement.x;
                y = m.placement.y;
            }
            if (m.placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    m.window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
    if (!m.window) {
        error = std::string("no OpenGL ES 3.0 context: SDL could not open a GL window: ") + SDL_GetError();
        return nullptr;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        error = "no OpenGL ES 3.0 context: the driver gave " + render::DriverString();
        return nullptr;
    }
    m.driver = render::DriverString();
    m.vsyncActive = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m.window), &mode) == 0) m.refreshRate = mode.refresh_rate;

    m.renderer = std::make_unique<render::Renderer>([&m] { return m.TakeFonts(); });
    if (!m.renderer->Init(error)) return nullptr;

    m.UpdateLayout();
    GLint depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    if (depthBits < 16) {
        error = "no OpenGL ES 3.0 context: the driver gave the window no depth buffer (" + m.driver + ")";
        return nullptr;
    }

    m.InstallRumble();
    SetQuitQuestion([&m] { return m.AskQuit(); });
    m.NotePlacement();
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    m.lastPresent = Clock::now();
    m.nextDeadline = m.lastPresent;
    return app;
}

bool WindowApp::PumpEvents()
{
    Impl& m = *this->m;
    if (std::exchange(m.pumped, true)) m.StartPads();
    const Uint32 id = SDL_GetWindowID(m.window);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m.window, &ww, &wh);
    const Vec2 windowPoints(static_cast<float>(ww), static_cast<float>(wh));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: m.closed = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
            m.input.ReleaseAll();
            m.Pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND: m.Pause(false); break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id) break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: m.closed = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                m.UpdateLayout();
                m.NotePlacement();
                SDL_GetWindowSize(m.window, &ww, &wh);
                break;
            case SDL_WINDOWEVENT_MOVED: m.NotePlacement(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                m.input.ReleaseAll();
                m.Pause(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: m.Pause(false); break;
            default: break;
            }
            break;
        case SDL_MOUSEMOTION: m.input.MouseMotion({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            m.input.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            const bool down = e.type == SDL_KEYDOWN;
            const bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
            if (k == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
                if (down) m.ToggleFullscreen();
            } else if (k == SDLK_SPACE) {
                m.input.Key(EKey::SPACE, down);
                m.input.PointerButton(render::EPointerSource::SPACE, down);
            } else if (enter) {
                m.input.Key(EKey::RETURN, down);
                m.input.PointerButton(render::EPointerSource::RETURN, down);
            } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                m.input.Key(EKey::ESCAPE, down);
            } else if (k == SDLK_F3) {
                m.input.Key(EKey::F3, down);
            } else if (k == SDLK_F5) {
                m.input.Key(EKey::F5, down);
            } else if (k == SDLK_LEFT) {
                m.input.Key(EKey::LEFT_ARROW, down);
            } else if (k == SDLK_RIGHT) {
                m.input.Key(EKey::RIGHT_ARROW, down);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_A: m.input.PointerButton(render::EPointerSource::PAD_SOUTH, down); break;
            case SDL_CONTROLLER_BUTTON_START: m.input.PointerButton(render::EPointerSource::PAD_START, down); break;
            case SDL_CONTROLLER_BUTTON_BACK: m.input.Key(EKey::ESCAPE, down); break;
            default: break;
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p = m.input.NormalizedToGame({e.tfinger.x, e.tfinger.y}, windowPoints);
            auto finger = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) m.input.FingerDown(finger, p);
            else if (e.type == SDL_FINGERMOTION) m.input.FingerMotion(finger, p);
            else m.input.FingerUp(finger, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: m.OpenPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: m.ClosePad(e.cdevice.which); break;
        default: break;
        }
    }
    m.input.Publish();
    if (m.failure.empty()) m.failure = m.renderer->Failure();
    if (!m.failure.empty()) m.closed = true;
    if (m.closed) {
        m.Pause(true);
        if (World* w = World::CurrentOrNull()) w->RequestQuit();
        return false;
    }
    return true;
}

void WindowApp::Render(World& world)
{
    Impl& m = *this->m;
    m.renderer->Prepare(world, m.areaW, m.areaH);
    if (m.held) m.Swap();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const bool letterboxed = m.areaW != m.drawableW || m.areaH != m.drawableH;
    if (letterboxed) {
        // Black bars; the game area is cleared by the renderer, inside the scissor.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, m.drawableW, m.drawableH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(m.areaX, m.AreaBottom(), m.areaW, m.areaH);
    }
    m.renderer->Draw(m.areaX, m.AreaBottom());
    if (letterboxed) glDisable(GL_SCISSOR_TEST);
    m.rendered = true;
    m.fresh = true;
}

void WindowApp::Present()
{
    Impl& m = *this->m;
    if (m.options.holdFrames && std::exchange(m.fresh, false) && m.shownOnce) {
        // The driver starts rasterising now; the swap would wait until it has finished.
        glFlush();
        m.held = true;
        return;
    }
    m.fresh = false;
    m.Swap();
}

void WindowApp::WaitForGpu() { glFinish(); }

void WindowApp::MakeProgramsAhead() { m->renderer->MakeProgramsAhead(); }

void WindowApp::WhenDriverIdle(std::function<void()> task) { m->whenIdle = std::move(task); }

bool WindowApp::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    Impl& m = *this->m;
    std::vector<uint8_t> fresh;
    const std::vector<uint8_t>* frame = &m.kept;
    if (m.rendered) {
        m.ReadBackBuffer(fresh);
        frame = &fresh;
        width = m.areaW;
        height = m.areaH;
    } else if (!m.kept.empty()) {
        width = m.keptW;
        height = m.keptH;
    } else {
        return false;
    }
    const std::vector<uint8_t>& raw = *frame;
    // GL rows run from the bottom; pictures from the top. The frame is opaque.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool WindowApp::SaveScreenshot(const std::string& path, std::string& error)
{
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = m->options.keepLastFrame ? "nothing has been rendered yet"
                                         : "no frame to read: it was presented, and the window keeps no copy";
        return false;
    }
    return WritePng(path, w, h, rgba, error);
}

double WindowApp::FrameSeconds() const { return m->frameSeconds; }
void WindowApp::SetFrameRateCap(int fps) { m->frameRateCap = fps; }
int WindowApp::Width() const { return m->areaW; }
int WindowApp::Height() const { return m->areaH; }
const std::string& WindowApp::DriverDescription() const { return m->driver; }
long WindowApp::FrameTriangles() const { return m->renderer->Stats().triangles; }

bool WindowApp::TakeDriverMemoryFreed() { return m->renderer->TakeDriverMemoryFreed(); }
const std::vector<std::string>& WindowApp::FontWarnings() const
{
    m->TakeFonts();
    return m->fontWarnings;
}
const std::string& WindowApp::Failure() const { return m->failure; }

}  // namespace engine
