// The dialog manager: registration order and the current dialog, hiding, the real
// templates, surviving scene loads and clearing on destruction.

#include "DialogFixture.h"

#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <vector>

using Kestrova::Dialogs::DialogId;
using Kestrova::Manager::DialogManager;
using springline_test::DialogFixture;

// Showing a dialog again does not raise it: the settings, shown later, stay current even after the
// second request for the top menu.
TEST_F(DialogFixture, ShowingAShownDialogReturnsItAndKeepsTheOrder)
{
    engine::SceneObject* top = Manager().Show(DialogId::TopDialog);
    ASSERT_NE(top, nullptr);
    engine::SceneObject* setting = Manager().Show(DialogId::SettingDialog);
    EXPECT_EQ(Manager().Show(DialogId::TopDialog), top);
    EXPECT_EQ(Manager().GetDialogCount(), 2);
    EXPECT_EQ(Manager().GetCurrentDialog(), setting);
    EXPECT_EQ(Manager().GetCurrentDialogId(), DialogId::SettingDialog);
    EXPECT_EQ(Manager().GetDialog(DialogId::TopDialog), top);
    m_World->RunHeadlessFrame();
    // Counts canvases in the whole world, so a duplicate that was created but never registered
    // would show up too.
    EXPECT_EQ(m_World->FindObjectsOfType<engine::Canvas>().size(), 2u) << "nothing was instantiated twice";
}

namespace {

// One step: show (+) or hide (-) a dialog, then what the manager must say.
struct Step {
    // '+' shows the dialog; any other character hides it.
    char op;
    DialogId id;
    int count;
    // No value means that no dialog may be current after the step.
    std::optional<DialogId> current;
};

// Steps run in order on one manager, so each count and current dialog depends on all the steps
// before it.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
};
// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes.
void PrintTo(const Sequence& c, std::ostream* os)
{
    *os << c.name;
}

// In the second sequence, hiding the top menu leaves the result dialog current. Showing the top
// menu again makes it the newest, and the last step, asking for the result dialog that is still
// shown, does not take that place back.
const Sequence SEQUENCES[] = {
    {"SettingsOverTheTopMenu",
     {{'+', DialogId::TopDialog, 1, DialogId::TopDialog},
      {'+', DialogId::SettingDialog, 2, DialogId::SettingDialog},
      {'-', DialogId::SettingDialog, 1, DialogId::TopDialog},
      {'-', DialogId::TopDialog, 0, std::nullopt}}},
    {"HidingAnOlderOneKeepsTheNewestCurrent",
     {{'+', DialogId::TopDialog, 1, DialogId::TopDialog},
      {'+', DialogId::ResultDialog, 2, DialogId::ResultDialog},
      {'-', DialogId::TopDialog, 1, DialogId::ResultDialog},
      {'+', DialogId::TopDialog, 2, DialogId::TopDialog},
      {'+', DialogId::ResultDialog, 2, DialogId::TopDialog}}},
    {"HidingWhatIsNotShownChangesNothing",
     {{'-', DialogId::ReviewDialog, 0, std::nullopt},
      {'+', DialogId::ResumeDialog, 1, DialogId::ResumeDialog},
      {'-', DialogId::ReviewDialog, 1, DialogId::ResumeDialog}}},
};

class DialogOrder : public DialogFixture, public ::testing::WithParamInterface<Sequence> {};

}  // namespace

TEST_P(DialogOrder, CurrentDialogIsTheNewestShown)
{
    int n = 0;
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        if (s.op == '+')
            EXPECT_NE(Manager().Show(s.id), nullptr);
        else
            Manager().Hide(s.id);
        // Destruction completes with the frame, so the canvas count below is only meaningful after
        // it has run.
        m_World->RunHeadlessFrame();
        EXPECT_EQ(Manager().GetDialogCount(), s.count);
        if (s.current) {
            EXPECT_EQ(Manager().GetCurrentDialogId(), *s.current);
            EXPECT_TRUE(Manager().isCurrentDialogId(*s.current));
            EXPECT_TRUE(Manager().isCurrentDialog(Manager().GetDialog(*s.current)));
        } else {
            EXPECT_EQ(Manager().GetCurrentDialog(), nullptr);
            EXPECT_FALSE(Manager().isCurrentDialogId(DialogId::TopDialog));
            // GetCurrentDialog() is null here too, so a plain pointer comparison would wrongly
            // accept null as the current dialog.
            EXPECT_FALSE(Manager().isCurrentDialog(nullptr));
        }
        EXPECT_EQ(m_World->FindObjectsOfType<engine::Canvas>().size(), static_cast<size_t>(s.count))
            << "hidden dialogs are destroyed, shown ones alive";
    }
}

// GoogleTest accepts only unique names made of letters, digits and underscores here, so sequence
// names must keep to that.
INSTANTIATE_TEST_SUITE_P(Sequences, DialogOrder, ::testing::ValuesIn(SEQUENCES),
                         [](const auto& info) { return std::string(info.param.name); });

// An object the manager did not show, or null, must neither change the count nor be destroyed.
TEST_F(DialogFixture, HidingByObjectOnlyTouchesRegisteredDialogs)
{
    engine::SceneObject* top = Manager().Show(DialogId::TopDialog);
    engine::SceneObject* stranger = m_World->CreateObject("NotADialog");
    // These references turn false once their object is destroyed, which the raw pointers could not
    // tell.
    engine::Ref<engine::SceneObject> topRef = top, strangerRef = stranger;

    Manager().Hide(stranger);
    Manager().Hide(nullptr);
    EXPECT_EQ(Manager().GetDialogCount(), 1);
    Manager().Hide(top);
    EXPECT_EQ(Manager().GetDialogCount(), 0);
    m_World->RunHeadlessFrame();
    EXPECT_FALSE(topRef);
    EXPECT_TRUE(strangerRef);
}

// Identity, not likeness: two instances of one template are different dialogs.
TEST_F(DialogFixture, CurrentDialogIsTheVeryObject)
{
    engine::SceneObject* first = Manager().Show(DialogId::TopDialog);
    Manager().Hide(DialogId::TopDialog);
    m_World->RunHeadlessFrame();
    engine::SceneObject* second = Manager().Show(DialogId::TopDialog);
    // Created after the second dialog and without the manager, so being the newest instance in the
    // world is not enough to be current.
    engine::SceneObject* lookalike =
        m_World->Instantiate(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Dialogs/TopDialog"));
    EXPECT_TRUE(Manager().isCurrentDialog(second));
    EXPECT_FALSE(Manager().isCurrentDialog(lookalike));
    (void)first;
}

TEST_F(DialogFixture, EveryTemplateLoadsAsATopLevelCanvas)
{
    // Nothing is hidden between rounds, so all five dialogs are up together and the top menu is
    // still found by its id after the loop.
    for (DialogId id : {DialogId::TopDialog, DialogId::ResumeDialog, DialogId::ResultDialog, DialogId::ReviewDialog,
                        DialogId::SettingDialog}) {
        SCOPED_TRACE(Kestrova::Dialogs::DialogIdName(id));
        engine::SceneObject* d = Manager().Show(id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Name(), Kestrova::Dialogs::DialogIdName(id));
        EXPECT_EQ(d->Parent(), nullptr);
        EXPECT_EQ(d->GetScene(), &m_World->ActiveScene());
        EXPECT_NE(d->GetComponent<engine::Canvas>(), nullptr);
    }
    // Checked after all five have loaded, so an error logged by any of them fails the test with
    // its text.
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
    // Stops the test if the child is absent, since the next check dereferences it.
    ASSERT_NE(Manager().GetDialog(DialogId::TopDialog)->FindChild("ButtonSetting"), nullptr);
    EXPECT_NE(Manager().GetDialog(DialogId::TopDialog)->FindChild("ButtonSetting")->GetComponent<engine::Button>(),
              nullptr);
}

// The id exists but its template does not: Show() returns null, leaves the count at zero and logs
// the resource path it looked for.
TEST_F(DialogFixture, MissingTemplateRegistersNothing)
{
    EXPECT_EQ(Manager().Show(DialogId::SkinSelectDialog), nullptr);
    EXPECT_EQ(Manager().GetDialogCount(), 0);
    EXPECT_FALSE(m_Log.Errors().empty());
    EXPECT_NE(m_Log.AllErrors().find("Prefabs/Dialogs/SkinSelectDialog"), std::string::npos) << m_Log.AllErrors();
}

TEST_F(DialogFixture, ManagerOutlivesSceneLoadsAndStaysUnique)
{
    DialogManager* first = &Manager();
    engine::Ref<engine::SceneObject> shown = Manager().Show(DialogId::TopDialog);

    // The next scene holds a DialogManager of its own, so for a moment there are two. The
    // following frame lets the newcomer go, and the pointer comparison shows that the first one
    // survived.
    ASSERT_TRUE(m_World->LoadSceneNow("NextScene"));
    m_World->RunHeadlessFrame();
    EXPECT_EQ(DialogManager::Instance(), first);
    EXPECT_EQ(m_World->FindObjectsOfType<DialogManager>().size(), 1u) << "the copy of the next scene removed itself";
    EXPECT_FALSE(shown) << "dialogs belong to the scene they were shown in";

    // A dialog lost with its scene without being hidden is shown afresh, with a report.
    engine::SceneObject* again = Manager().Show(DialogId::TopDialog);
    ASSERT_NE(again, nullptr);
    // One, not two: the entry whose object went with the old scene is replaced, not kept beside
    // the new one.
    EXPECT_EQ(Manager().GetDialogCount(), 1);
    EXPECT_NE(m_Log.AllErrors().find("TopDialog"), std::string::npos);
}

TEST_F(DialogFixture, DestroyingTheManagerDestroysItsDialogs)
{
    engine::Ref<engine::SceneObject> top = Manager().Show(DialogId::TopDialog);
    engine::Ref<engine::SceneObject> setting = Manager().Show(DialogId::SettingDialog);
    // Manager() dereferences the instance, so it cannot be used after this. The last check asks
    // Instance() directly.
    m_World->Destroy(&Manager().GetSceneObject());
    m_World->RunHeadlessFrame();
    EXPECT_FALSE(top);
    EXPECT_FALSE(setting);
    EXPECT_EQ(DialogManager::Instance(), nullptr);
}
