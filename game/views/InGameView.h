#pragma once
// The in-play overlay: the flip counter, the fever bar and the objectives bar. It is up
// from the first jump on; coming up, it also takes the cross-promotion off the screen so
// nothing covers the course.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "views/ViewBase.h"

class FlipCountView;

class InGameView : public ViewBase<InGameView> {
public:
    static void Describe(engine::Fields<InGameView>& f);

    void Awake() override;
    void OnDestroy() override;

    FlipCountView* GetFlipCountView() const { return m_FlipCountView.Get(); }

protected:
    void OnShown() override;

private:
    void OnFlipCountUpdated(int flipCount);

    engine::Ref<FlipCountView> m_FlipCountView;
    engine::Subscription m_FlipCountSubscription;
};
