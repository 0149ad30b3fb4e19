#include "GameTypes.h"

namespace Kestrova {

void RegisterGameTypes() {}

}  // namespace Kestrova
