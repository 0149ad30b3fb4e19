#pragma once
// --check-content: loads every scene, template, data asset and table of the content folder
// without running any game code and lists every error it finds; warnings (a value the game
// replaces by a defined one) go to stderr and do not fail the check.

#include <string>
#include <vector>

namespace app {

std::vector<std::string> CheckContent();

}  // namespace app
