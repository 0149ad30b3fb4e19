/*
 * Writes a run's input to a text file and reads it back. A recording is a heading line, a seed,
 * and then profile and frame lines, each starting with a word that says what it holds. Recorder
 * samples the engine's input once per frame and stops writing after its first error. Replay checks
 * each line as it loads and later puts one frame at a time back into the same input state. The
 * profile fingerprint lets a recording be compared with the save it is played on.
 */
#include "Replay.h"

#include "engine/core/Input.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace app {

namespace {
// The first line must equal this exactly, number included, so changing it makes existing
// recordings unreadable.
constexpr const char* MAGIC = "springline-replay 1";

// FNV-1a over the values, in a fixed order.
class Hash {
public:
    void Add(std::uint64_t v)
    {
        // Bytes go in from the lowest up by shifting, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) {
            m_H ^= (v >> (8 * i)) & 0xff;
            m_H *= 0x100000001b3ull;
        }
    }
    std::uint64_t Value() const { return m_H; }

private:
    std::uint64_t m_H = 0xcbf29ce484222325ull;
};

// Reads one line of at most `max` bytes; a longer one is consumed up to its end and
// reported by `tooLong`, keeping only its start.
bool ReadBoundedLine(std::istream& in, std::string& line, size_t max, bool& tooLong)
{
    // Reads the stream's buffer directly, one byte at a time, so memory stays within max however
    // long the line is. A last line without a newline still counts; false means there was nothing
    // left to read.
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < max) line.push_back(static_cast<char>(c));
        else tooLong = true;
    }
    return any;
}

}  // namespace

// Recordings store this value, so adding, dropping or reordering a field changes it and old
// recordings no longer match their saves.
std::optional<std::uint64_t> ProfileFingerprint()
{
    auto* manager = Kestrova::Manager::PlayerDataManager::Instance();
    const Kestrova::Model::Player* p = manager ? manager->Player() : nullptr;
    if (!p) return std::nullopt;
    Hash h;
    h.Add(static_cast<std::uint64_t>(p->Money()));
    for (int v : {p->LevelCount(), p->PlayCount(), p->LevelBall(), p->LevelPower(), p->LevelHp(), p->LevelSpeed(),
                  p->LevelEarning(), p->PlayerSkinID()})
        h.Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    h.Add(std::bit_cast<std::uint32_t>(p->SkinUnlockCountDown()));
    return h.Value();
}

// Makes a piece of a file fit to print inside quotes: a tab becomes \x09, and quotes and
// backslashes get a backslash. The limit counts bytes of the input, so the result can be up to
// four times as long, plus the dots.
std::string Excerpt(std::string_view line, size_t max)
{
    std::string out;
    for (size_t i = 0; i < line.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '"' || c == '\\') out += fmt::format("\\{}", static_cast<char>(c));
        else if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else out += fmt::format("\\x{:02x}", c);
    }
    if (line.size() > max) out += "...";
    return out;
}

bool Recorder::Open(const std::string& path, std::uint64_t seed, std::string& error)
{
    m_Path = path;
    m_Out.open(path, std::ios::trunc);
    if (m_Out) {
        m_Out << MAGIC << "\nseed " << seed << "\n";
        // Flushed at once so that a failed write shows here and not at the first frame; the test
        // below covers both opening and writing.
        m_Out.flush();
    }
    if (!m_Out) {
        error = fmt::format("cannot write the recording {}: {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

void Recorder::Check()
{
    // Flushing after each line brings a write error out with the line that caused it. Only the
    // first error is kept, and from then on Frame and Profile do nothing.
    m_Out.flush();
    if (!m_Out && m_Error.empty()) m_Error = fmt::format("cannot write the recording {}: {}", m_Path, std::strerror(errno));
}

void Recorder::Frame(double dt)
{
    if (!m_Out.is_open() || !m_Error.empty()) return;
    engine::Vec2 p = engine::Input::MousePosition();
    // 17 significant digits bring a double back exactly and 9 do so for a float, so the replay
    // gets the same numbers.
    m_Out << fmt::format("frame {:.17g} {} {:.9g} {:.9g} {}\n", dt, engine::Input::MouseButtonLevel(0) ? 1 : 0, p.x, p.y,
                         engine::Input::KeyLevel(engine::EKey::SPACE) ? 1 : 0);
    Check();
}

void Recorder::Profile(std::uint64_t fingerprint)
{
    if (!m_Out.is_open() || !m_Error.empty()) return;
    m_Out << fmt::format("profile {:016x}\n", fingerprint);
    Check();
}

bool Replay::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + path;
        return false;
    }
    return Load(in, path, error);
}

bool Replay::Load(std::istream& in, const std::string& path, std::string& error)
{
    m_Path = path;
    std::string line;
    bool tooLong = false;
    int n = 0;
    auto bad = [&](const std::string& what) {
        error = fmt::format("{}:{}: {}", path, n, what);
        return false;
    };
    if (!ReadBoundedLine(in, line, MAX_LINE, tooLong) || (++n, line != MAGIC))
        return bad(fmt::format("expected \"{}\", found \"{}\"", MAGIC, Excerpt(line)));
    while (ReadBoundedLine(in, line, MAX_LINE, tooLong)) {
        ++n;
        if (tooLong) return bad(fmt::format("line longer than {} bytes: \"{}\"", MAX_LINE, Excerpt(line)));
        if (line.empty()) continue;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (word == "seed") {
            if (!(ls >> m_Seed)) return bad(fmt::format("expected \"seed N\", found \"{}\"", Excerpt(line)));
        } else if (word == "profile") {
            std::string hex;
            std::uint64_t v = 0;
            // Sixteen lowercase digits is the form Profile writes, and it always fits 64 bits, so
            // stoull cannot throw.
            if (!(ls >> hex) || hex.size() != 16 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                return bad(fmt::format("expected \"profile\" and 16 hex digits, found \"{}\"", Excerpt(line)));
            v = std::stoull(hex, nullptr, 16);
            m_Profile = v;
        } else if (word == "frame") {
            RecordedFrame f;
            int touch = 0, space = 0;
            // The range of DT is tested as a negated "inside", which also refuses NaN, since each
            // comparison with it is false.
            if (!(ls >> f.dt >> touch >> f.x >> f.y >> space) || !(f.dt >= 0 && f.dt <= 10) || touch < 0 ||
                touch > 1 || space < 0 || space > 1 || !std::isfinite(f.x) || !std::isfinite(f.y))
                return bad(fmt::format("expected \"frame DT TOUCH X Y SPACE\" with DT in [0, 10] and 0/1 flags, "
                                       "found \"{}\"",
                                       Excerpt(line)));
            f.touch = touch == 1;
            f.space = space == 1;
            // Frames read before a bad line stay in the list, so the contents count only when Load
            // returned true.
            m_Frames.push_back(f);
        } else {
            return bad(fmt::format("unknown line \"{}\"", Excerpt(line)));
        }
    }
    return true;
}

// The index is not checked and must be below the number of frames. The frame time is only
// returned; using it for the step is up to the caller.
double Replay::Apply(size_t i) const
{
    const RecordedFrame& f = m_Frames[i];
    engine::Input::SetMouseButtonLevel(0, f.touch);
    engine::Input::SetMousePosition({f.x, f.y});
    engine::Input::SetKeyLevel(engine::EKey::SPACE, f.space);
    return f.dt;
}

}  // namespace app
