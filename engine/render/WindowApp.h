#pragma once
// The game's window: an SDL2 window with an OpenGL ES 3.0 context, the input it receives
// turned into engine::Input, and the renderer drawing the world into it. The window is
// portrait (540 × 960 by default), resizable, and shows the game letterboxed at 9:16 in
// the middle of whatever size it has; engine::Screen is the size of that game area in
// drawable pixels (high-DPI aware), and input positions are pixels of it, origin at its
// bottom-left.
//
// A frame, as the executable runs it:
//
//   std::string error;
//   auto window = engine::WindowApp::Create(options, error);   // null + error on failure
//   while (window->PumpEvents()) {        // feeds engine::Input; false once closed
//       world.RunFrame(window->FrameSeconds());
//       window->Render(world);
//       window->Present();                // swaps, then waits out the frame-rate cap
//   }
//   window->SaveScreenshot("shot.png", error);  // the last rendered frame (keepLastFrame)
//
// The world is drawn straight into the window's back buffer, in the letterbox; nothing is
// copied at the end. A frame can be read back until Present swaps it away; with
// WindowOptions::keepLastFrame Present first copies it, so it can be read afterwards.
//
// F11 or Alt+Enter toggles full screen (the game stays letterboxed at 9:16).
//
// Input: the left mouse button is mouse button 0 (right 1, middle 2), which the game reads
// as the touch on a desktop: down this frame, held, up this frame. A press and release
// between two frames still shows as one press. Fingers become touches with the phases
// BEGAN, MOVED, STATIONARY, ENDED and CANCELED, one phase per finger per frame (a finger
// that comes and goes between two frames shows BEGAN, then ENDED the next frame). Space,
// Escape and Return are keys; Space and Enter also hold the touch (mouse button 0) down at a
// fixed point of the game area, and so do a gamepad's south and start buttons; a gamepad's
// back button is Escape. Pads are opened as they are plugged in (SDL's game controller
// layer). Where the game finds no dialog to close on Escape, the window asks the player
// whether to quit (engine::AskToQuit). When the window loses focus
// every held press is released (fingers CANCELED) and the world's components get
// OnApplicationPause(true), and OnApplicationPause(false) when it comes back; closing the
// window pauses the world, asks it to quit, and makes PumpEvents return false.
//
// Failures are reported by Create with one sentence naming what is missing: no display (a
// run without DISPLAY or WAYLAND_DISPLAY never touches SDL's video), no OpenGL ES 3.0
// context (with the driver's words), or a shader the driver refused (with its log). The
// programs only later frames need (meshes, sprites, texts, the UI) are made on their first
// draw, so the first frame goes on screen sooner; a refusal there closes the window
// (PumpEvents returns false) and Failure() gives the same sentence.
// The fonts are looked for on a thread once the first frame is on screen and taken when the
// first text is drawn. Missing fonts are warnings on stderr naming the language; texts then
// use the fallback.
//
// On a desktop with a gamepad, LocalHaptics pulses become rumbles of the pad.

#include "engine/core/Math.h"
#include "engine/core/QuitQuestion.h"
#include "engine/visual/PngWriter.h"  // WritePng, which screenshots use

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// Where the window was and how big (screen points), kept between runs in a small text file.
struct WindowPlacement {
    bool known = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

// A missing file is no placement; a damaged one, or absurd numbers, give no placement and
// a warning naming the file.
WindowPlacement LoadWindowPlacement(const std::filesystem::path& file, std::string& warning);
// Writes the file (and its folder) through a temporary file, so a crash leaves the old one.
bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement, std::string& error);

struct WindowOptions {
    int width = 540;   // window size in screen points
    int height = 960;
    std::string title = "Springline";
    bool vsync = true;
    bool hidden = false;     // no window on screen (tests, benchmarks); rendering still works
    bool resizable = true;
    // The window opens where and as large as it was last time (unless that is off every
    // display) and the file is written when the window closes. Empty: the size above,
    // centred, nothing remembered.
    std::filesystem::path placementFile;
    // Frames per second Present paces to: -1 follows Time::TargetFrameRate() (60 unless the
    // game asks otherwise), 0 does not wait at all.
    int frameRateCap = -1;
    // Present copies each frame before the swap, so ReadPixels and SaveScreenshot work
    // after it (screenshots, tests). Costs a read-back of the game area a frame.
    bool keepLastFrame = false;
    // Present hands a rendered frame to the driver and returns; the swap, which waits for the
    // driver's rasteriser to finish it, is held until the next Render has done its work on the
    // CPU (or the next Present without a Render). A software driver rasterises on threads of
    // its own, so the game's next frame and the rasterising of this one run at the same time.
    // The first frame is shown at once.
    bool holdFrames = false;
    // The texts of the quit box, asked each time it opens (the language may have changed);
    // empty: English built from the title.
    std::function<QuitBoxTexts()> quitBoxTexts;
    // Called once SDL has opened the display, before the window and the GL driver load (the
    // longest part of the start): work to do beside it begins here. Threads started before
    // SDL's video make its start slower (it reads its input method tables a character at a
    // time, and in a process with threads every read takes a lock).
    std::function<void()> displayOpened;
};

class WindowApp {
public:
    static std::unique_ptr<WindowApp> Create(const WindowOptions& options, std::string& error);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Reads the window's events into engine::Input (call once before each world frame).
    // Returns false once the window was closed.
    bool PumpEvents();
    // Draws the world as it is now into the game area (with holdFrames, first showing the
    // frame held since the last Present).
    void Render(World& world);
    // Shows the rendered frame and waits out the rest of the frame-rate cap (with holdFrames,
    // hands the frame over and shows it at the next Render).
    void Present();
    // Waits until the GL has finished every command given so far (benchmarks time frames
    // with it; the game never needs it).
    void WaitForGpu();
    // Runs `task` once, right after the next swap: the driver's rasteriser threads have just
    // finished and the next frame has not handed them anything yet. Work that touches the
    // process's memory map (handing free pages back to the system) runs several times
    // faster there than while those threads fault pages in and take its shootdowns. A task
    // given before the last one ran replaces it.
    void WhenDriverIdle(std::function<void()> task);

    // Links the programs later frames draw with (meshes, sprites, texts, the UI) now and lets
    // the driver's shader compiler go: called right after the first frame is on screen,
    // before the main scene loads, the compiler's tables come and go before that load's memory
    // is taken, instead of on top of it at the scene's first draw. A refusal closes the window
    // as it would on that draw.
    void MakeProgramsAhead();
    // The last rendered frame as a PNG file; false with the reason on failure.
    bool SaveScreenshot(const std::string& path, std::string& error);
    // The last rendered frame: RGBA, rows from the top, width × height of the game area.
    // Once Present has swapped it, only with keepLastFrame.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // Triangles the last Render handed to the GL.
    long FrameTriangles() const;
    // True once after a frame in which the renderer let the driver free a large part of what
    // it held (the shader compiler's tables once the programs are linked): a good moment to
    // hand the heap's free pages back rather than wait for the next regular time.
    bool TakeDriverMemoryFreed();

    // Real seconds between the last two Presents (1/60 before the second one), clamped to
    // a quarter of a second so a stall does not throw the game forward.
    double FrameSeconds() const;
    void SetFrameRateCap(int fps);

    // The game area in drawable pixels.
    int Width() const;
    int Height() const;
    // "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL ES 3.2 Mesa 22.3.6"
    const std::string& DriverDescription() const;
    // Lines the font set gave when it opened (missing languages); opens the fonts now if no
    // text has been drawn yet.
    const std::vector<std::string>& FontWarnings() const;
    // Why PumpEvents returned false when the player did not close the window: a shader the
    // driver refused when it was first needed, with its log. Empty otherwise.
    const std::string& Failure() const;

private:
    WindowApp();
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
