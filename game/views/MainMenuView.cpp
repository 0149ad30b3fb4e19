/*
 * Writes the level label once, in Start, from the profile's level counter.
 */
#include "views/MainMenuView.h"
#include "engine/core/ReflectJson.h"

#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "views/HudSupport.h"

#include <string>

void MainMenuView::Describe(engine::Fields<MainMenuView>& f)
{
    f.Base<ViewBase<MainMenuView>>().Field("m_LevelText", &MainMenuView::m_LevelText);
}

void MainMenuView::Start()
{
    // Without a profile the count falls back to 1, so the label still shows a level.
    if (m_LevelText) m_LevelText->text = LevelLabel(HudSupport::CurrentLevelCount());
}

std::string MainMenuView::LevelLabel(int levelCount)
{
    return Localize::Instance().Get("UI_Level") + std::to_string(levelCount);
}
