// Scene and template files: nested templates with overrides and references, and every
// loader error with the file and line it names.

#include "support/TempContent.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

enum class ESpringKind { SOFT, HARD };
template <>
struct engine::EnumNames<ESpringKind> {
    static std::vector<std::string> Get() { return {"SOFT", "HARD"}; }
};

namespace {

class Spring : public engine::Component {
public:
    ESpringKind kind = ESpringKind::SOFT;
    float power = 1;
    int count = 0;
    std::string label;
    engine::Vec3 offset{0};
    engine::Ref<engine::SceneObject> target;
    engine::Ref<Spring> partner;
    std::vector<engine::Ref<engine::SceneObject>> path;
    static void Describe(engine::Fields<Spring>& f)
    {
        f.Field("kind", &Spring::kind)
            .Field("power", &Spring::power)
            .Field("count", &Spring::count)
            .Field("label", &Spring::label)
            .Field("offset", &Spring::offset)
            .Field("target", &Spring::target)
            .Field("partner", &Spring::partner)
            .Field("path", &Spring::path);
    }
};

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::TypeRegistry::Instance().RegisterComponent<Spring>("Spring"); }
    testing_support::TempContent content;
};

TEST_F(LoaderFixture, NestedTemplateWithOverrideAndReferences)
{
    content.Resource("Prefabs/Pad.json", R"({
        "name": "Pad",
        "components": [{"type": "Spring", "power": 2, "target": {"ref": "Pad/Bed"}}],
        "children": [{"name": "Bed", "transform": {"position": [0, 0.5, 0]},
                      "components": [{"type": "Spring", "label": "bed"}]}]
    })");
    content.Resource("Prefabs/Course.json", R"({
        "name": "Course",
        "components": [{"type": "Spring", "path": [{"ref": "Course/P1/Bed"}, {"ref": "Course/P2"}],
                        "partner": {"ref": "Course/P2/Bed"}}],
        "children": [
            {"template": "Prefabs/Pad", "name": "P1", "transform": {"position": [0, 0, 10]}},
            {"template": "Prefabs/Pad", "name": "P2",
             "overrides": [{"path": "", "type": "Spring", "fields": {"power": 7.5}},
                           {"path": "Bed", "active": false}]}
        ]
    })");
    engine::World world;
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Course");
    ASSERT_TRUE(tpl);
    auto* course = world.Instantiate(tpl);
    ASSERT_NE(course, nullptr);
    auto* p1 = course->FindChild("P1");
    auto* p2 = course->FindChild("P2");
    ASSERT_TRUE(p1 && p2);
    EXPECT_FLOAT_EQ(p1->GetComponent<Spring>()->power, 2.0f);
    EXPECT_FLOAT_EQ(p2->GetComponent<Spring>()->power, 7.5f);
    // The template's own reference resolves inside each instance.
    EXPECT_EQ(p1->GetComponent<Spring>()->target.Get(), p1->FindChild("Bed"));
    EXPECT_EQ(p2->GetComponent<Spring>()->target.Get(), p2->FindChild("Bed"));
    EXPECT_FALSE(p2->FindChild("Bed")->ActiveSelf());
    EXPECT_FLOAT_EQ(p1->FindChild("Bed")->GetTransform().Position().z, 10.0f);
    auto* cs = course->GetComponent<Spring>();
    ASSERT_EQ(cs->path.size(), 2u);
    EXPECT_EQ(cs->path[0].Get(), p1->FindChild("Bed"));
    EXPECT_EQ(cs->path[1].Get(), p2);
    EXPECT_EQ(cs->partner.Get(), p2->FindChild("Bed")->GetComponent<Spring>());
}

struct ErrorCase {
    const char* name;
    const char* text;
    int line;
    const char* expected;  // part of the message
};

class LoaderErrors : public LoaderFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoaderErrors, NameTheFileTheLineAndWhatWasExpected)
{
    const ErrorCase& c = GetParam();
    content.Resource("Prefabs/Broken.json", c.text);
    std::vector<std::string> lines;
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view l) {
        if (level == engine::ELogLevel::ENGINE_ERROR) lines.emplace_back(l);
    });
    {
        engine::World world;
        auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Broken");
        if (tpl) world.Instantiate(tpl);
    }
    engine::Log::RemoveListener(id);
    ASSERT_FALSE(lines.empty()) << c.name;
    std::string where = "Resources/Prefabs/Broken.json:" + std::to_string(c.line) + ":";
    EXPECT_EQ(lines[0].rfind(where, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        ErrorCase{"syntax", "{\n  \"name\": \"A\",\n  \"components\": [\n    {\"type\": \"Spring\",, }\n  ]\n}", 4,
                  "JSON syntax error"},
        ErrorCase{"unknown type", "{\n  \"name\": \"A\",\n  \"components\": [\n    {\"type\": \"Sprung\"}\n  ]\n}", 4,
                  "unknown component type \"Sprung\""},
        ErrorCase{"unknown field", "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"powr\": 3}]\n}",
                  4, "unknown field \"powr\""},
        ErrorCase{"wrong type", "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n\n    \"count\": \"x\"}]\n}",
                  5, "expected an integer"},
        ErrorCase{"enumeration value past the last name",
                  "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"kind\": 2}]\n}", 4,
                  "enumeration value 2 is out of range (0 to 1)"},
        ErrorCase{"negative enumeration value",
                  "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"kind\": -1}]\n}", 4,
                  "enumeration value -1 is out of range"},
        ErrorCase{"wrong vector", "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"offset\": [1, 2]}]\n}",
                  4, "expected a 3D vector"},
        ErrorCase{"broken reference",
                  "{\n  \"name\": \"A\",\n  \"components\": [{\"type\": \"Spring\",\n    \"target\": {\"ref\": \"A/Nope\"}}]\n}",
                  4, "no such object"},
        ErrorCase{"repeated key", "{\n  \"name\": \"A\",\n  \"components\": [],\n  \"name\": \"B\"\n}", 4,
                  "the key \"name\" appears twice in one object"},
        ErrorCase{"missing template", "{\n  \"name\": \"A\",\n  \"children\": [\n    {\"template\": \"Prefabs/Missing\"}]\n}", 4,
                  "template \"Prefabs/Missing\" not found"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Ten thousand objects each the only child of the one before: refused at once with the
// place it goes too deep, where the recursive loader used to overflow its stack and the
// line table to grow with the square of the depth.
TEST_F(LoaderFixture, DeepNestingIsRefusedWithThePlace)
{
    constexpr int DEPTH = 10000;
    std::string text = "{\"name\": \"Top\",\n";
    for (int i = 0; i < DEPTH; ++i) text += "\"children\": [{";
    text += "\"name\": \"Leaf\"";
    for (int i = 0; i < DEPTH; ++i) text += "}]";
    text += "}\n";
    content.Resource("Prefabs/Deep.json", text);
    std::string error;
    auto doc = engine::JsonDoc::Load((content.Root() / "Resources/Prefabs/Deep.json").string(),
                                     "Resources/Prefabs/Deep.json", error);
    EXPECT_FALSE(doc);
    EXPECT_EQ(error.rfind("Resources/Prefabs/Deep.json:2:", 0), 0u) << error.substr(0, 200);
    EXPECT_NE(error.find("nested deeper than 100 levels"), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 200u);

    // Just inside the limit still loads, and its lines are found.
    std::string ok = "[\n";
    for (size_t i = 1; i < engine::JsonDoc::MAX_DEPTH; ++i) ok += "[";
    ok += "\n7";
    for (size_t i = 0; i < engine::JsonDoc::MAX_DEPTH; ++i) ok += "]";
    doc = engine::JsonDoc::Parse(ok, "deep.json", error);
    ASSERT_TRUE(doc) << error;
    std::string pointer;
    for (size_t i = 0; i < engine::JsonDoc::MAX_DEPTH; ++i) pointer += "/0";
    EXPECT_EQ(doc->LineOf(pointer), 3);
    EXPECT_EQ(doc->LineOf("/0/0"), 2);
    EXPECT_EQ(doc->LineOf("/5"), 1);  // unknown: the nearest enclosing value
}

TEST_F(LoaderFixture, ResourcePathsThatLeaveTheContentFolderAreRefused)
{
    std::vector<std::string> lines;
    int id = engine::Log::AddListener([&](engine::ELogLevel, std::string_view l) { lines.emplace_back(l); });
    for (const char* bad : {"/etc/passwd", "../secret", "Prefabs/../../x", "Prefabs\\x"}) {
        lines.clear();
        EXPECT_FALSE(engine::Resources::Load<engine::TextAsset>(bad)) << bad;
        ASSERT_FALSE(lines.empty()) << bad;
        EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
    }
    engine::Log::RemoveListener(id);
}

TEST_F(LoaderFixture, LoadAllIsOrderedByPath)
{
    content.Resource("Tables/b.txt", "B");
    content.Resource("Tables/a.txt", "A");
    content.Resource("Tables/sub/c.txt", "C");
    auto all = engine::Resources::LoadAll<engine::TextAsset>("Tables");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->text, "A");
    EXPECT_EQ(all[1]->text, "B");
    EXPECT_EQ(all[2]->text, "C");
}

}  // namespace
