#pragma once
// Records every line the engine emits while it is alive, with game lines echoed to stderr off.
// A case reads it the way it asserts: the engine errors on their own ("the failure was
// reported and names the file"), the game's lines on their own, or every line in order with
// its level in front ("I:text", "W:text", "E:text", "X:text" for an engine error), so it can
// say exactly what was written and at which level.

#include "engine/core/Log.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class LogRecorder {
public:
    LogRecorder()
    {
        engine::Log::SetEcho(false);
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            static constexpr const char* PREFIX[] = {"I:", "W:", "E:", "X:"};
            m_Leveled.push_back(PREFIX[static_cast<int>(level)] + std::string(line));
            (level == engine::ELogLevel::ENGINE_ERROR ? m_Errors : m_Messages).emplace_back(line);
        });
    }
    ~LogRecorder()
    {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetEcho(true);
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // Every line in the order written, its level in front.
    const std::vector<std::string>& Leveled() const { return m_Leveled; }
    std::vector<std::string> WithPrefix(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (auto& l : m_Leveled)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    std::string Joined() const { return JoinLines(m_Leveled); }

    // The engine error channel's lines, as written.
    const std::vector<std::string>& Errors() const { return m_Errors; }
    std::string AllErrors() const { return JoinLines(m_Errors); }
    // Engine error lines that hold every piece.
    size_t CountErrors(std::initializer_list<std::string> pieces) const
    {
        size_t n = 0;
        for (auto& l : m_Errors) n += HoldsAll(l, pieces) ? 1 : 0;
        return n;
    }
    bool HasError(std::initializer_list<std::string> pieces) const { return CountErrors(pieces) > 0; }

    // The game logger's lines (info, warning, error), as written.
    const std::vector<std::string>& Messages() const { return m_Messages; }

    void Clear()
    {
        m_Leveled.clear();
        m_Errors.clear();
        m_Messages.clear();
    }

private:
    static std::string JoinLines(const std::vector<std::string>& lines)
    {
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }
    static bool HoldsAll(const std::string& line, std::initializer_list<std::string> pieces)
    {
        for (auto& p : pieces)
            if (line.find(p) == std::string::npos) return false;
        return true;
    }

    int m_Id = 0;
    std::vector<std::string> m_Leveled;
    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Messages;
};

}  // namespace testing_support
