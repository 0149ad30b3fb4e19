#pragma once
// One flip-count objective of a stage: a number of flips to reach during the run. The
// objectives manager ticks it off the moment the flip counter shows exactly that number,
// and whoever draws the objective (the in-game marker) hears of it through
// EventOnValidation. An objective is created for one stage and never reset.

#include "engine/core/Event.h"

#include <memory>
#include <vector>

class FlipObjectiveData {
public:
    FlipObjectiveData(int value, bool completed);

    engine::Event<> EventOnValidation;
    bool completed = false;
    int value = 0;

    // Marks the objective reached and tells its listeners.
    void Validate();
};

// The objectives of a stage in ascending order of value. Shared, so a marker that listens
// to an objective keeps it alive as long as it needs it.
using FlipObjectiveList = std::vector<std::shared_ptr<FlipObjectiveData>>;
