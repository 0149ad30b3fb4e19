#include "model/FlipObjectiveData.h"

FlipObjectiveData::FlipObjectiveData(int _Value, bool _Completed) : completed(_Completed), value(_Value) {}

void FlipObjectiveData::Validate()
{
    completed = true;
    EventOnValidation.Raise();
}
