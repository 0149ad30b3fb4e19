#pragma once
// A throw-away content folder for tests: write scene and resource files, point the engine
// at it, and remove it afterwards.

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testing_support {

class TempContent {
public:
    TempContent()
    {
        std::random_device rd;
        m_Root = std::filesystem::temp_directory_path() / ("springline-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Root / "Resources");
        std::filesystem::create_directories(m_Root / "Scenes");
        engine::InitCore(m_Root);
    }
    ~TempContent()
    {
        engine::Resources::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    // Writes Resources/<path> (path with extension).
    void Resource(const std::string& path, const std::string& text) { Write(m_Root / "Resources" / path, text); }
    void Scene(const std::string& name, const std::string& text) { Write(m_Root / "Scenes" / (name + ".json"), text); }
    const std::filesystem::path& Root() const { return m_Root; }

private:
    static void Write(const std::filesystem::path& p, const std::string& text)
    {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::filesystem::path m_Root;
};

}  // namespace testing_support
