#include "Replay.h"

#include "engine/core/Input.h"

#include <fmt/format.h>

#include <sstream>

namespace app {

namespace {
constexpr const char* MAGIC = "springline-replay 1";
}

bool Recorder::Open(const std::string& path, std::uint64_t seed, std::string& error)
{
    m_Out.open(path, std::ios::trunc);
    if (!m_Out) {
        error = "cannot write the recording " + path;
        return false;
    }
    m_Out << MAGIC << "\nseed " << seed << "\n";
    return true;
}

void Recorder::Frame(double dt)
{
    if (!m_Out) return;
    engine::Vec2 p = engine::Input::MousePosition();
    m_Out << fmt::format("frame {:.17g} {} {:.9g} {:.9g} {}\n", dt, engine::Input::MouseButtonLevel(0) ? 1 : 0, p.x, p.y,
                         engine::Input::KeyLevel(engine::EKey::SPACE) ? 1 : 0);
    m_Out.flush();
}

bool Replay::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording " + path;
        return false;
    }
    std::string line;
    int n = 0;
    auto bad = [&](const std::string& what) {
        error = path + ":" + std::to_string(n) + ": " + what;
        return false;
    };
    if (!std::getline(in, line) || (++n, line != MAGIC)) return bad(std::string("expected \"") + MAGIC + "\"");
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (word == "seed") {
            if (!(ls >> m_Seed)) return bad("expected \"seed N\"");
        } else if (word == "frame") {
            RecordedFrame f;
            int touch = 0, space = 0;
            if (!(ls >> f.dt >> touch >> f.x >> f.y >> space) || f.dt < 0 || f.dt > 10 || touch < 0 || touch > 1 ||
                space < 0 || space > 1)
                return bad("expected \"frame DT TOUCH X Y SPACE\" with DT in [0, 10] and 0/1 flags");
            f.touch = touch == 1;
            f.space = space == 1;
            m_Frames.push_back(f);
        } else {
            return bad("unknown line \"" + word + "\"");
        }
    }
    return true;
}

double Replay::Apply(size_t i) const
{
    const RecordedFrame& f = m_Frames[i];
    engine::Input::SetMouseButtonLevel(0, f.touch);
    engine::Input::SetMousePosition({f.x, f.y});
    engine::Input::SetKeyLevel(engine::EKey::SPACE, f.space);
    return f.dt;
}

}  // namespace app
