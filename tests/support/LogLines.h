#pragma once
// Every line the engine emits while it is alive, each with its level in front: "I:text",
// "W:text", "E:text", or "X:text" for an engine error, so a case can say exactly what was
// written and at which level. (support/LogCapture.h keeps engine errors apart instead.)

#include "engine/core/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class LogLines {
public:
    LogLines()
    {
        engine::Log::SetEcho(false);
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            static constexpr const char* PREFIX[] = {"I:", "W:", "E:", "X:"};
            lines.push_back(PREFIX[static_cast<int>(level)] + std::string(line));
        });
    }
    ~LogLines()
    {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetEcho(true);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> WithPrefix(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    std::string Joined() const
    {
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }

    std::vector<std::string> lines;

private:
    int m_Id = 0;
};

}  // namespace testing_support
