// The three label components in a loaded scene: each fills its own text on creation, a
// language change refreshes only the UI labels of LocalizeText (hidden ones included), and a
// label with nothing to write to is reported with its object's path.

#include "LocalizeFixture.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/visual/TextMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using localization_test::LocalizeFixture;
using localization_test::LogRecorder;

namespace {

// Loads a small scene into a World and reads back what the label components wrote into Text and
// TextMesh. SetUp prepares table, scene and a Japanese device before it loads the scene, since
// labels take their text while they are created. The tests then show a hidden object, switch the
// language or load another scene, and compare the texts or the log.
constexpr const char* TABLE = "Key\tja\ten\nUI_Get\tゲット\tGET\nUI_Retry\tリトライ\tRETRY\nUI_Jump\tジャンプ\tJUMP\n";

// Hidden and Rich share the key UI_Retry, so after a language change any difference between them
// comes from the component type. Sign is a root object, outside the canvas.
constexpr const char* SCENE = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Get", "components": [{"type": "Text", "text": "authored"}, {"type": "LocalizeText", "key": "UI_Get"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Text"}, {"type": "LocalizeText", "key": "UI_Retry"}]},
    {"name": "Rich", "components": [{"type": "Text"}, {"type": "LocalizeMeshUIText", "key": "UI_Retry"}]}
  ]},
  {"name": "Sign", "components": [{"type": "TextMesh"}, {"type": "LocalizeMeshText", "key": "UI_Jump"}]}
]})";

class LocalizedLabels : public LocalizeFixture {
protected:
    void SetUp() override
    {
        // The base starts the session and its store, so it runs before a table is written or a
        // world is built.
        LocalizeFixture::SetUp();
        Table(TABLE);
        m_Content.Scene("Labels", SCENE);
        Device("ja");
        m_World = std::make_unique<engine::World>();
        ASSERT_TRUE(m_World->LoadSceneNow("Labels"));
    }
    void TearDown() override
    {
        // The world goes first, so its objects are destroyed while the session still runs.
        m_World.reset();
        LocalizeFixture::TearDown();
    }

    // Splits the path at the first slash: "Canvas/Get" finds the root Canvas and then its child
    // Get, while "Sign" has no slash and is itself the root. The path must name an object of the
    // loaded scene.
    engine::SceneObject& Object(const char* path)
    {
        std::string p = path;
        auto slash = p.find('/');
        engine::SceneObject* root = m_World->Find(p.substr(0, slash));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a reference.
        EXPECT_NE(root, nullptr) << path;
        engine::SceneObject* o = slash == std::string::npos ? root : root->FindChild(p.substr(slash + 1));
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string UiText(const char* path) { return Object(path).GetComponent<engine::Text>()->text; }
    std::string MeshText(const char* path) { return Object(path).GetComponent<engine::TextMesh>()->text; }

    std::unique_ptr<engine::World> m_World;
};

TEST_F(LocalizedLabels, EachLabelTakesItsKeysTextOnCreation)
{
    // The text "authored" in the scene is overwritten on creation.
    EXPECT_EQ(UiText("Canvas/Get"), "ゲット");
    EXPECT_EQ(UiText("Canvas/Rich"), "リトライ");
    EXPECT_EQ(MeshText("Sign"), "ジャンプ");
    // Not created yet: an inactive object runs its creation hooks when first shown.
    EXPECT_EQ(UiText("Canvas/Hidden"), "");
    Object("Canvas/Hidden").SetActive(true);
    EXPECT_EQ(UiText("Canvas/Hidden"), "リトライ");
}

TEST_F(LocalizedLabels, LanguageChangeRefreshesOnlyLocalizeText)
{
    // Showing the object once creates its label, and hiding it again then tests that a created but
    // inactive label is still refreshed.
    Object("Canvas/Hidden").SetActive(true);
    Object("Canvas/Hidden").SetActive(false);
    Localize::Instance().SetLanguage("en");
    EXPECT_EQ(UiText("Canvas/Get"), "GET");
    EXPECT_EQ(UiText("Canvas/Hidden"), "RETRY");
    // Rich and Sign keep the Japanese text they took on creation.
    EXPECT_EQ(UiText("Canvas/Rich"), "リトライ");
    EXPECT_EQ(MeshText("Sign"), "ジャンプ");
}

TEST_F(LocalizedLabels, LabelWithoutATextIsReportedWithItsPath)
{
    m_Content.Scene("Bare", R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Bare", "components": [{"type": "LocalizeText", "key": "UI_Get"}]},
        {"name": "Sign", "components": [{"type": "LocalizeMeshText", "key": "UI_Jump"}]}]}]})");
    // Starts after SetUp has loaded the first scene, so only the lines of the second load are
    // compared.
    LogRecorder log;
    ASSERT_TRUE(m_World->LoadSceneNow("Bare"));
    EXPECT_EQ(log.Leveled(), (std::vector<std::string>{
                             "X:Canvas/Bare: LocalizeText with key \"UI_Get\" has no Text on its object to write to",
                             "X:Canvas/Sign: LocalizeMeshText with key \"UI_Jump\" has no TextMesh on its object to "
                             "write to"}));
}

TEST_F(LocalizedLabels, ALaterSceneGetsTheThenCurrentLanguage)
{
    Localize::Instance().SetLanguage("en");
    // Loading creates the labels afresh, so even the two kinds that a language change leaves alone
    // now take English.
    ASSERT_TRUE(m_World->LoadSceneNow("Labels"));
    EXPECT_EQ(UiText("Canvas/Get"), "GET");
    EXPECT_EQ(UiText("Canvas/Rich"), "RETRY");
    EXPECT_EQ(MeshText("Sign"), "JUMP");
}

}  // namespace
