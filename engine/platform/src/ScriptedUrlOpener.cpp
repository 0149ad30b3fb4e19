/*
 * Records each URL unchecked and returns the preset result, opening nothing.
 */
#include "engine/platform/ScriptedUrlOpener.h"

namespace engine {

bool ScriptedUrlOpener::Open(std::string_view url)
{
    m_Opened.emplace_back(url);
    return m_Result;
}

}  // namespace engine
