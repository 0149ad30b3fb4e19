#include "LaunchOptions.h"

namespace Kestrova {

LaunchOptions& LaunchOptions::Current()
{
    static LaunchOptions options;
    return options;
}

}  // namespace Kestrova
