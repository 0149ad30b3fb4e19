// --check-content over the course's components: missing parts are errors with file and line,
// values with a defined fall-back are warnings, and the shipped content is clean.

#include "CourseFixture.h"

#include "ContentChecks.h"
#include "engine/core/JsonDoc.h"

using namespace course_test;

namespace {

// Feeds small JSON objects to CheckCourseFields and compares how many errors and warnings come
// back and what the first message says. Each row of CHECKS becomes a test run of its own through
// the parameterised fixture. A last test runs CheckCourseContent over the real content, where a
// single message of either kind is a failure. Both rely on the session CourseFixture starts, and
// neither touches its world.
struct CheckCase {
    const char* name;
    const char* json;
    size_t errors;
    size_t warnings;
    const char* expect;  // in the first line reported
};

const CheckCase CHECKS[] = {
    {"a complete gate", R"({"name": "G", "components": [{"type": "CalculateGateController",
      "HpTextTop": {"ref": "G"}, "HpTextTopObject": {"ref": "G"}, "GateObjectSprite": {"ref": "G"},
      "CalculateGateColorID": 3}]})",
     0, 0, ""},
    {"a gate colour outside 1 to 4", R"({"name": "G", "components": [{"type": "CalculateGateController",
      "HpTextTop": {"ref": "G"}, "HpTextTopObject": {"ref": "G"}, "GateObjectSprite": {"ref": "G"},
      "CalculateGateColorID": 7}]})",
     0, 1, "Stage.json:3: CalculateGateController.CalculateGateColorID 7 is not a gate colour"},
    {"the colour set by a stage's override", R"({"name": "S", "children": [{"name": "Gate1", "template": "Prefabs/Course/Gate",
      "overrides": [{"path": "", "type": "CalculateGateController",
                     "fields": {"CalculateGateColorID": 0}}]}]})",
     0, 1, "Stage.json:3: CalculateGateController.CalculateGateColorID 0"},
    {"a pendulum without its hinge", R"({"name": "P", "components": [{"type": "PendulumController",
      "swingSpeed": 2.4}]})",
     1, 0, "Stage.json:1: PendulumController needs \"Hinge\""},
    {"a pendulum that never swings", R"({"name": "P", "components": [{"type": "PendulumController",
      "Hinge": {"ref": "P"}, "swingSpeed": 0}]})",
     1, 0, "swingSpeed must be a duration above 0 seconds"},
    {"a goal missing an emitter", R"({"name": "Goal", "components": [{"type": "GoalController",
      "GoalEffectLeft": {"ref": "Goal"}, "GoalEffectRight": {"ref": "Goal"}, "GoalEffect2Left": {"ref": "Goal"},
      "GoalEffect2Right": {"ref": "Goal"}, "GoalEffect3Left": {"ref": "Goal"}, "GoalEffect3Right": {"ref": "Goal"},
      "GoalEffect4Left": {"ref": "Goal"}}]})",
     1, 0, "GoalController needs \"GoalEffect4Right\""},
    {"a sliding trampoline outside its slide", R"({"name": "T", "transform": {"position": [5, 0, 0]},
      "components": [{"type": "TrampolineController", "CircleEffect": {"ref": "T"},
      "TrampolineFloor": {"ref": "T"}, "HorizontalMovable": true}]})",
     0, 1, "outside its slide"},
    {"a spin that is not three numbers", R"({"name": "A", "components": [{"type": "AutoRotate", "speed": [0, 48]}]})",
     1, 0, "AutoRotate.speed must be three numbers"},
};

class CourseCheck : public CourseFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CourseCheck, ReportsWithFileAndLine)
{
    const CheckCase& c = GetParam();
    std::string parseError;
    // The name passed here is the one the messages start with; no file is read.
    auto doc = engine::JsonDoc::Parse(c.json, "Stage.json", parseError);
    ASSERT_TRUE(doc) << parseError;
    std::vector<std::string> errors, warnings;
    Kestrova::CheckCourseFields(*doc, errors, warnings);
    // The first message is added to the output so that a wrong count shows its cause; the test for
    // empty comes first because errors[0] needs an element.
    EXPECT_EQ(errors.size(), c.errors) << c.name << (errors.empty() ? "" : ": " + errors[0]);
    EXPECT_EQ(warnings.size(), c.warnings) << c.name << (warnings.empty() ? "" : ": " + warnings[0]);
    // Errors take precedence, so a row's expected text is looked for in a warning only when there
    // is no error, and in an empty string when there is neither.
    const std::string first = !errors.empty() ? errors[0] : !warnings.empty() ? warnings[0] : "";
    // An empty expected text is found at position 0 of whatever string is searched, so the
    // complete gate passes here and is judged by its two counts alone.
    EXPECT_NE(first.find(c.expect), std::string::npos) << c.name << ": " << first;
}

INSTANTIATE_TEST_SUITE_P(Fields, CourseCheck, ::testing::ValuesIn(CHECKS));

TEST_F(CourseFixture, TheShippedCourseHasNoFaultsInItsGimmicks)
{
    std::vector<std::string> errors, warnings;
    Kestrova::CheckCourseContent(errors, warnings);
    // ADD_FAILURE does not end the test, so one run lists all the messages instead of stopping at
    // the first.
    for (const auto& e : errors) ADD_FAILURE() << e;
    for (const auto& w : warnings) ADD_FAILURE() << w;
}

}  // namespace
