#pragma once
// A throw-away content folder for tests: write scene and resource files, point the engine
// at it, and remove it afterwards.

#include "engine/core/Engine.h"
#include "support/TempFolder.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class TempContent {
public:
    TempContent()
    {
        m_Root = m_Folder.Path();
        std::filesystem::create_directories(m_Root / "Resources");
        std::filesystem::create_directories(m_Root / "Scenes");
        engine::InitCore(m_Root);
    }
    ~TempContent()
    {
        engine::Resources::ClearCache();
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
    springline_test::TempFolder m_Folder;
    std::filesystem::path m_Root;
};

}  // namespace testing_support
