/*
 * Sets the completed flag before raising the event, so listeners already read it as true.
 */
#include "model/FlipObjectiveData.h"

FlipObjectiveData::FlipObjectiveData(int value, bool completed) : completed(completed), value(value) {}

void FlipObjectiveData::Validate()
{
    completed = true;
    EventOnValidation.Raise();
}
