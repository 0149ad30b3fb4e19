/*
 * Times a held press: pointer events set or clear raiseTime, Update polls it, and subscribers hear
 * through a stream made on demand.
 */
#include "extensions/ObservablePressTrigger.h"

#include "engine/core/Time.h"

namespace Kestrova::Extensions {

void ObservablePressTrigger::OnPointerDown(const engine::PointerEventData&)
{
    raiseTime = engine::Time::RealtimeSinceStartup() + m_DurationSecond;
}

void ObservablePressTrigger::OnPointerUp(const engine::PointerEventData&)
{
    raiseTime.reset();
}

void ObservablePressTrigger::Update()
{
    if (!raiseTime || *raiseTime > engine::Time::RealtimeSinceStartup()) return;
    // Cleared before emitting, so the press cannot fire again on the next frame, even when nobody
    // has subscribed.
    raiseTime.reset();
    if (m_Stream) m_Stream->OnNext(engine::Unit{});
}

void ObservablePressTrigger::OnDestroy()
{
    m_Stream.reset();
}

engine::Observable<engine::Unit> ObservablePressTrigger::PressAsObservable()
{
    if (!m_Stream) m_Stream = std::make_unique<engine::Subject<engine::Unit>>();
    return m_Stream->AsObservable();
}

}  // namespace Kestrova::Extensions
