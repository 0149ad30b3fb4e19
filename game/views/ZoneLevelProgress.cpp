/*
 * Switches a zone marker between its looks by comparing its own m_ID with the stage level it is
 * given. Initialize() stores the id before it calls SetStatus(), which needs it for the
 * comparison. The queries read the look back from the two child objects, as no separate state is
 * kept.
 */
#include "views/ZoneLevelProgress.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"

void ZoneLevelProgress::Describe(engine::Fields<ZoneLevelProgress>& f)
{
    f.Field("m_CurrentLevelProgress", &ZoneLevelProgress::m_CurrentLevelProgress)
        .Field("m_PassedLevelProgress", &ZoneLevelProgress::m_PassedLevelProgress)
        .Field("m_ID", &ZoneLevelProgress::m_ID);
}

void ZoneLevelProgress::Initialize(int id, int stageLevel)
{
    m_ID = id;
    SetStatus(stageLevel);
}

void ZoneLevelProgress::SetStatus(int stageLevel)
{
    if (m_CurrentLevelProgress) m_CurrentLevelProgress->SetActive(false);
    if (m_PassedLevelProgress) m_PassedLevelProgress->SetActive(false);
    // For stage level 3, marker 2 shows passed, marker 3 current, and marker 4 keeps both looks
    // off.
    if (m_ID == stageLevel) {
        if (m_CurrentLevelProgress) m_CurrentLevelProgress->SetActive(true);
    } else if (m_ID < stageLevel) {
        if (m_PassedLevelProgress) m_PassedLevelProgress->SetActive(true);
    }
}

bool ZoneLevelProgress::ShowsCurrent() const { return m_CurrentLevelProgress && m_CurrentLevelProgress->ActiveSelf(); }

bool ZoneLevelProgress::ShowsPassed() const { return m_PassedLevelProgress && m_PassedLevelProgress->ActiveSelf(); }
