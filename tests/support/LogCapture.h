#pragma once
// Collects the lines the engine logs while it is alive, split by channel, so a test can say
// "this failure was reported, and the report names the file".

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace springline_test {

class LogCapture {
public:
    LogCapture()
    {
        engine::Log::SetEcho(false);
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            (level == engine::ELogLevel::ENGINE_ERROR ? m_Errors : m_Lines).emplace_back(line);
        });
    }
    ~LogCapture()
    {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Errors() const { return m_Errors; }
    const std::vector<std::string>& Lines() const { return m_Lines; }
    std::string AllErrors() const
    {
        std::string all;
        for (auto& e : m_Errors) all += e + "\n";
        return all;
    }
    void Clear()
    {
        m_Errors.clear();
        m_Lines.clear();
    }

private:
    int m_Id = 0;
    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Lines;
};

}  // namespace springline_test
