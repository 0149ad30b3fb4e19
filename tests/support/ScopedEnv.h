#pragma once
// Sets or clears one environment variable for a scope and puts the old value back after.

#include <cstdlib>
#include <optional>
#include <string>

namespace springline_test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name)) m_Old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_Old ? ::setenv(m_Name.c_str(), m_Old->c_str(), 1) : ::unsetenv(m_Name.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

}  // namespace springline_test
