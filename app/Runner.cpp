#include "Runner.h"

#include "Bot.h"
#include "FrameStats.h"
#include "LevelLog.h"
#include "TouchStorm.h"
#include "Replay.h"
#include "QuitBox.h"
#include "SaveNotice.h"
#include "engine/core/Input.h"
#include "util/StaticEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/platform/Platform.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTesting.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <algorithm>
#include <thread>

#ifdef SPRINGLINE_WINDOWED
#include "DesignerTools.h"
#include "engine/render/WindowApp.h"
#endif

namespace app {

namespace {

// The process's resident bytes, or 0 when /proc cannot tell. The windowed loop asks every
// frame, so the file stays open and is read again from its start: no stream made and freed,
// no open and close a frame.
long ResidentBytes()
{
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const long pageBytes = ::sysconf(_SC_PAGESIZE);
    if (statm < 0) return 0;
    char text[128];
    const ssize_t n = ::pread(statm, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    long pages = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
    return resident * pageBytes;
}

// "rss_kb 81234 EventOnLevelStart 3 EventOnLanding 2 ..."
std::string StatsLine()
{
    std::string line = "rss_kb " + std::to_string(ResidentBytes() / 1024);
    for (const auto& [name, count] : Kestrova::Util::StaticEventSubscriberCounts())
        line += " " + name + " " + std::to_string(count);
    return line;
}
// A headless run without --frames or --bot stops after ten seconds of play.
constexpr long long DEFAULT_HEADLESS_FRAMES = 600;
// A touch storm without --frames.
constexpr long long DEFAULT_STORM_FRAMES = 10000;
// A bot run gives up when a level takes longer than this (two minutes of play).
constexpr long long BOT_FRAMES_PER_LEVEL = 60 * 120;

std::unique_ptr<Bot> MakeBot(const Options& options)
{
    if (!options.bot) return nullptr;
    EBotStyle style = options.badBot ? EBotStyle::BAD : options.perfectBot ? EBotStyle::PERFECT : EBotStyle::GOOD;
    return std::make_unique<Bot>(style, options.seed);
}

// A headless run says on stderr which scenes it loaded, for whoever watches it.
// With --stats the name also goes to statsDue, and the frame after the load prints what a
// long run must not let grow (once the new scene's objects have started).
engine::Subscription TraceSceneLoads(engine::World& world, std::string* statsDue)
{
    return world.SceneLoaded().Subscribe([statsDue](const std::string& name) {
        std::cerr << "springline: scene " << name << " loaded" << std::endl;
        if (statsDue) *statsDue = name;
    });
}

// Called after every frame: waits out the frame of the load itself, whose end may be where the
// load happened.
void PrintStatsIfDue(std::string& statsDue, bool& waited)
{
    if (statsDue.empty()) return;
    if (!waited) {
        waited = true;
        return;
    }
    waited = false;
    std::cerr << "springline: stats scene " << statsDue << " " << StatsLine() << std::endl;
    statsDue.clear();
}

// Sets up --record and --replay; false (with the message printed) when a file is unusable.
bool OpenRecordings(const Options& options, Recorder& recorder, std::optional<Replay>& replay)
{
    std::string error;
    if (!options.replay.empty()) {
        replay.emplace();
        if (!replay->Load(options.replay, error)) {
            std::cerr << "springline: " << error << "\n";
            return false;
        }
        engine::Random::Seed(replay->Seed());
    }
    if (!options.record.empty() &&
        !recorder.Open(options.record, replay ? replay->Seed() : options.seed, error)) {
        std::cerr << "springline: " << error << "\n";
        return false;
    }
    return true;
}

// One line a finished level, once its coins are known.
void PrintFinishedLevels(const LevelLog& log, size_t& printed)
{
    const auto& levels = log.Levels();
    while (printed < levels.size() && levels[printed].complete) std::cout << levels[printed++].Line() << std::endl;
}

// What both ways of running do around one frame: the replay or the bot feeds the input,
// the recorder writes it down, the frame runs, the publisher service ticks, finished levels
// are printed, and the profile the run starts from is written down or checked.
class Session {
public:
    explicit Session(const Options& options) : m_Options(options) {}

    bool Open() { return OpenRecordings(m_Options, m_Recorder, m_Replay); }
    void Start()
    {
        m_Bot = MakeBot(m_Options);
        if (m_Bot || m_Replay) m_Log = std::make_unique<LevelLog>();
        if (m_Options.touchStorm) m_Storm = std::make_unique<TouchStorm>(m_Options.seed);
    }

    // Runs frame i; dt is the frame's real time unless a replay says otherwise. False once
    // the run is over: the replay has ended, the bot has played its levels, or the run
    // cannot go on (Failed() says why).
    bool Frame(engine::World& world, long long i, double dt, bool stopWithTheBot = true)
    {
        if (m_Replay) {
            if (static_cast<size_t>(i) >= m_Replay->FrameCount()) return false;
            dt = m_Replay->Apply(static_cast<size_t>(i));
        }
        if (m_Bot) m_Bot->BeforeFrame(world);
        if (m_Storm) m_Storm->BeforeFrame(world);
        ApplyClicks(world, i);
        m_Recorder.Frame(dt);
        // Under a full-screen advert the game stands still, as on a phone.
        world.SetSuspended(engine::Platform::Publisher().IsShowingFullScreenAd());
        world.RunFrame(dt);
        engine::Platform::Publisher().Tick(dt);
        m_SaveNotice.Update(world);
        if (m_Storm && !m_Storm->AfterFrame(world)) return Fail(m_Storm->Finding());
        if (!CheckProfile()) return false;
        if (!m_Recorder.Error().empty()) return Fail(m_Recorder.Error());
        if (m_Log) {
            m_Log->AfterFrame(world);
            PrintFinishedLevels(*m_Log, m_Printed);
        }
        if (!m_Bot) return true;
        m_Bot->AfterFrame(world);
        return !stopWithTheBot || m_Bot->CompletedLevels() < m_Options.levels;
    }

    // Prints the levels begun but not finished.
    void PrintUnfinishedLevels() const
    {
        if (!m_Log) return;
        for (size_t i = m_Printed; i < m_Log->Levels().size(); ++i) std::cout << m_Log->Levels()[i].Line() << std::endl;
    }

    // The storm's figures, once it is over.
    void PrintStormSummary() const
    {
        if (m_Storm) std::cout << m_Storm->Summary() << std::endl;
    }

    const Bot* GetBot() const { return m_Bot.get(); }
    const std::optional<Replay>& GetReplay() const { return m_Replay; }
    bool Failed() const { return m_Failed; }

private:
    bool Fail(const std::string& message)
    {
        std::cerr << "springline: " << message << "\n";
        m_Failed = true;
        return false;
    }

    // Once the profile is loaded: a recording notes it, a replay compares it with the
    // recorded one.
    bool CheckProfile()
    {
        if (m_ProfileSeen) return true;
        auto fingerprint = ProfileFingerprint();
        if (!fingerprint) return true;
        m_ProfileSeen = true;
        m_Recorder.Profile(*fingerprint);
        if (!m_Replay || !m_Replay->Profile() || *m_Replay->Profile() == *fingerprint) return true;
        std::string what = fmt::format("the recording {} was made on another save (its profile {:016x}, this one "
                                       "{:016x})",
                                       m_Options.replay, *m_Replay->Profile(), *fingerprint);
        if (m_Options.replayAnySave) {
            std::cerr << "springline: " << what << "; going on as --replay-any-save asks\n";
            return true;
        }
        return Fail(what + "; replay it on a copy of the data folder it was recorded with, or add "
                           "--replay-any-save to play it anyway");
    }

    // --click: the finger goes down on the object's centre on the frame named and comes up
    // there on the next, through the same input the player's touches use.
    void ApplyClicks(engine::World& world, long long i)
    {
        if (m_Release) {
            engine::Input::SetMousePosition(*m_Release);
            engine::Input::SetMouseButtonLevel(0, false);
            m_Release.reset();
            return;
        }
        while (m_NextClick < m_Options.clicks.size() && m_Options.clicks[m_NextClick].second <= i) {
            const std::string& name = m_Options.clicks[m_NextClick++].first;
            engine::SceneObject* target = world.Find(name);
            std::optional<engine::Vec2> centre = target ? engine::ui::ScreenCenter(*target) : std::nullopt;
            if (!centre) {
                std::cerr << "springline: --click: no button \"" << name << "\" on screen at frame " << i << "\n";
                continue;
            }
            world.EnsureSystem<engine::EventSystem>();
            engine::Input::SetMousePosition(*centre);
            engine::Input::SetMouseButtonLevel(0, true);
            m_Release = centre;
            return;
        }
    }

    const Options& m_Options;
    size_t m_NextClick = 0;
    std::optional<engine::Vec2> m_Release;
    Recorder m_Recorder;
    std::optional<Replay> m_Replay;
    std::unique_ptr<Bot> m_Bot;
    SaveNotice m_SaveNotice;
    std::unique_ptr<LevelLog> m_Log;
    std::unique_ptr<TouchStorm> m_Storm;
    size_t m_Printed = 0;
    bool m_ProfileSeen = false;
    bool m_Failed = false;
};
}  // namespace

namespace {
using StatsClock = std::chrono::steady_clock;

double SecondsSince(StatsClock::time_point t)
{
    return std::chrono::duration<double>(StatsClock::now() - t).count();
}

// The wall-clock time now, in seconds since the epoch.
[[maybe_unused]] double EpochSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The wall-clock moment the first frame was on screen, so a caller that noted when it
// launched the program can tell the whole start (bench/window compares it with a bare window).
[[maybe_unused]] void PrintFirstFrame(double epoch)
{
    std::cerr << fmt::format("springline: stats: first frame presented at {:.6f}\n", epoch);
}

void PrintStats(const Options& options, const FrameStats& stats, engine::World& world)
{
    if (!options.stats) return;
    const auto* physics = world.GetSystem<engine::PhysicsWorld>();
    stats.Print(std::cerr, physics ? physics->StepSeconds() : 0.0);
}
}  // namespace

int RunHeadless(const Options& options)
{
    Session session(options);
    if (!session.Open()) return 1;
    engine::World world;
    std::string statsDue;
    bool statsWaited = false;
    auto sceneTrace = TraceSceneLoads(world, options.stats ? &statsDue : nullptr);
    if (!world.LoadSceneNow(options.scene)) return 1;
    session.Start();
    const Bot* bot = session.GetBot();
    long long frames = options.frames.value_or(bot ? BOT_FRAMES_PER_LEVEL * options.levels : DEFAULT_HEADLESS_FRAMES);
    if (session.GetReplay() && !options.frames) frames = static_cast<long long>(session.GetReplay()->FrameCount());
    if (options.touchStorm && !options.frames) frames = DEFAULT_STORM_FRAMES;
    // A recording of the sound runs at the pace of the sound device, which mixes in real time.
    const bool paced = !options.waveOut.empty();
    FrameStats stats;
    if (options.stats) stats.Reserve(frames);
    auto next = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames && !world.QuitRequested(); ++i) {
        const auto begin = StatsClock::now();
        if (!session.Frame(world, i, 1.0 / 60.0)) break;
        if (options.stats) {
            const double spent = SecondsSince(begin);
            stats.Add(spent, spent, 0.0);
        }
        PrintStatsIfDue(statsDue, statsWaited);
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    session.PrintStormSummary();
    PrintStats(options, stats, world);
    if (session.Failed()) return 1;
    if (bot && bot->CompletedLevels() < options.levels) {
        session.PrintUnfinishedLevels();
        std::cerr << "springline: the bot finished " << bot->CompletedLevels() << " of " << options.levels
                  << " levels within " << frames << " frames\n";
        return 1;
    }
    return 0;
}

#ifdef SPRINGLINE_WINDOWED
namespace {
// The window's place is a desktop habit, not part of the save: it lives in the XDG config
// folder ($XDG_CONFIG_HOME/springline, else ~/.config/springline), or with --data-dir in
// that folder, so a test run never touches the player's own.
std::filesystem::path WindowPlacementFile(const Options& options)
{
    if (!options.dataDir.empty()) return std::filesystem::path(options.dataDir) / "window.ini";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::filesystem::path(config) / "springline" / "window.ini";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config" / "springline" / "window.ini";
    return {};
}

// The window draws at the frame's render point: after the after-frame hooks, before the
// frame's destructions and a requested scene load (the frame order in World.h), so the
// picture is this frame's world as its components left it, and a scene requested this
// frame is first drawn on the next. The picture goes on screen as soon as it is drawn: what
// the frame does after its render point (its destructions, a scene load it asked for) happens
// behind a frame already shown, so the first frame is up before the main scene has loaded.
class WindowRenderPass : public engine::System {
public:
    explicit WindowRenderPass(engine::WindowApp& window) : m_Window(window) {}
    void OnRender() override
    {
        const auto begin = StatsClock::now();
        m_Window.Render(engine::World::Current());
        m_Seconds += SecondsSince(begin);
        const auto presentBegin = StatsClock::now();
        m_Window.Present();
        m_PresentSeconds += SecondsSince(presentBegin);
        m_Presented = true;
        if (m_FirstPresented) return;
        m_FirstPresented = EpochSeconds();
        // Before the main scene, which the start scene's first frame asks for, loads.
        m_Window.MakeProgramsAhead();
    }
    // When the first frame went on screen (seconds since the epoch).
    std::optional<double> FirstPresented() const { return m_FirstPresented; }
    void NotePresented()
    {
        if (!m_FirstPresented) m_FirstPresented = EpochSeconds();
    }
    // The drawing time since the last call (with the present, the frame's render share in --stats).
    double TakeSeconds() { return std::exchange(m_Seconds, 0.0); }
    // The presenting time since the last call; nothing when the frame was not presented.
    std::optional<double> TakePresentSeconds()
    {
        if (!std::exchange(m_Presented, false)) return std::nullopt;
        return std::exchange(m_PresentSeconds, 0.0);
    }

private:
    engine::WindowApp& m_Window;
    double m_Seconds = 0;
    double m_PresentSeconds = 0;
    bool m_Presented = false;
    std::optional<double> m_FirstPresented;
};

// Large buffers (the GL driver's texture, vertex and shader stores, decoded pictures, a
// scene file's text) get mappings of their own, which go back to the system when freed. By
// default the allocator raises that limit to the largest buffer freed so far, so after the
// first pictures every later large buffer is carved from the heap, and what it leaves free
// there stays resident: about 15 MB at the end of a level in the window. The heap's free top
// is handed back only past 16 MB, so the frame-to-frame churn of a few megabytes of small
// buffers does not give pages back and fault them in again every frame. Every thread shares
// the one heap: the window's start runs a dozen short-lived threads (the content check, the
// save's opening, the font search, a decode per picture), and with an arena of their own each
// left its free pages and leftovers in a heap nobody allocated from again (nine of them, about
// 4 MB resident at the end of a level); what they free in the one heap the game reuses.
void KeepLargeBuffersOutOfTheHeap()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
}

// Each frame the driver's stores and the frame's own buffers are made and freed again in the
// middle of the heap, and the allocator keeps every page of what is free there resident: left
// alone, through a level the heap grew by 15 to 20 MB over what it held. Handing those pages
// back every two seconds still let them climb by 3 to 5 MB between two trims (the end of a
// level); a trim takes 1 to 3 ms, so it runs when the resident size has grown this much since
// the last one (growth that is live memory costs one trim, after which it is the new base):
// about 30 trims, 1 to 2 ms each, in 900 frames of a level against 8 every two seconds (at
// 2 MB the peak was 0.7 MB higher, at 1 MB no lower for half as many trims again).
constexpr long RESIDENT_GROWTH_TO_TRIM = 1536 * 1024;

// Hands the heap's free pages back when the resident size has grown since the last time.
class FreePagesGiver {
public:
    // `driverFreed`: the driver has just let go of a large part of what it held.
    bool Due(bool driverFreed)
    {
        const long resident = ResidentBytes();
        // Without /proc, every two seconds.
        if (resident == 0) return driverFreed || ++m_Frames % 120 == 0;
        return driverFreed || resident - m_Base >= RESIDENT_GROWTH_TO_TRIM;
    }
    void Trim()
    {
        malloc_trim(0);
        m_Base = ResidentBytes();
    }

private:
    long m_Base = 0;
    long long m_Frames = 0;
};

}  // namespace

int RunWindowed(const Options& options, const WindowedStart& start)
{
    KeepLargeBuffersOutOfTheHeap();
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    // An asked-for size, and a screenshot, are the same every time.
    if (!options.sizeGiven && options.screenshot.empty()) wo.placementFile = WindowPlacementFile(options);
    wo.title = "Springline";
    wo.quitBoxTexts = LocalizedQuitBox;
    wo.displayOpened = start.begin;
    wo.hidden = false;
    // A screenshot run advances fixed frames, so nothing is gained by waiting for a deadline.
    if (options.uncapped || !options.screenshot.empty()) wo.frameRateCap = 0;
    wo.keepLastFrame = !options.screenshot.empty();
    // The next frame's own work runs while the driver's threads are still rasterising this one.
    wo.holdFrames = true;
    if (options.uncapped) wo.vsync = false;
    std::string error;
    auto window = engine::WindowApp::Create(wo, error);
    if (!window) {
        std::cerr << "springline: " << error << "\n";
        if (options.screenshot.empty())
            std::cerr << "springline: to watch the game play without a display: springline --headless --bot --levels 5 --data-dir \"$(mktemp -d)\"\n";
        return 1;
    }
    if (start.playable && !start.playable()) return 1;
    Session session(options);
    if (!session.Open()) return 1;
    engine::World world;
    auto renderPass = std::make_shared<WindowRenderPass>(*window);
    world.AddSystem(renderPass);
    // The adverts are drawn as full-screen cards over the game.
    auto overlay = std::make_shared<engine::AdOverlay>(world);
    world.AddSystem(overlay);
    if (auto* local = dynamic_cast<engine::LocalPublisherService*>(&engine::Platform::Publisher()))
        local->SetPresenter(overlay);
    if (!world.LoadSceneNow(options.scene)) return 1;

    DesignerTools tools;
    if (!tools.Open(world, {options.debugOverlay, options.watch}, error))
        std::cerr << "springline: --watch: " << error << "; F5 still reloads the content\n";

    // With --bot the bot plays in the window too (and in screenshots, which then show play).
    session.Start();
    const bool shooting = !options.screenshot.empty();
    const long long frames = options.frames.value_or(shooting ? 30 : options.touchStorm ? DEFAULT_STORM_FRAMES : -1);
    FrameStats stats;
    if (options.stats) stats.Reserve(frames);
    FreePagesGiver freePages;
    auto last = std::chrono::steady_clock::now();
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        const auto begin = StatsClock::now();
        if (!window->PumpEvents() || world.QuitRequested()) break;
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Screenshots are deterministic: they advance like a headless run.
        if (shooting) dt = 1.0 / 60.0;
        tools.BeforeFrame(world);
        const auto loopBegin = StatsClock::now();
        if (!session.Frame(world, i, dt, !shooting)) break;
        const double drawn = renderPass->TakeSeconds();
        std::optional<double> presenting = renderPass->TakePresentSeconds();
        const double loop = SecondsSince(loopBegin) - drawn - presenting.value_or(0.0);
        tools.AfterFrame(world, SecondsSince(now) - presenting.value_or(0.0));
        // A frame that reached no render point still swaps, as every frame does.
        if (!presenting) {
            const auto presentBegin = StatsClock::now();
            window->Present();
            presenting = SecondsSince(presentBegin);
            renderPass->NotePresented();
        }
        // Not here, while the driver's threads rasterise the frame just handed over: beside
        // them a trim took 7 to 14 ms, right after the swap 1 to 3 ms.
        // And at once after the driver let its compiler's tables go (once the programs are
        // linked): otherwise their pages stay resident through the top menu.
        if (freePages.Due(window->TakeDriverMemoryFreed())) window->WhenDriverIdle([&freePages] { freePages.Trim(); });
        if (options.stats) {
            stats.Add(SecondsSince(begin), loop, drawn + *presenting, window->FrameTriangles());
            if (i == 0) PrintFirstFrame(*renderPass->FirstPresented());
        }
    }
    session.PrintStormSummary();
    PrintStats(options, stats, world);
    if (!window->Failure().empty()) {
        std::cerr << "springline: " << window->Failure() << "\n";
        return 1;
    }
    if (session.Failed()) return 1;
    if (shooting) {
        if (!window->SaveScreenshot(options.screenshot, error)) {
            std::cerr << "springline: cannot write screenshot: " << error << "\n";
            return 1;
        }
        std::cout << "screenshot written to " << options.screenshot << "\n";
    }
    return 0;
}
#else
int RunWindowed(const Options&, const WindowedStart&)
{
    std::cerr << "springline: this build has no window support; run with --headless\n";
    return 1;
}
#endif

}  // namespace app
