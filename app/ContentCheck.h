#pragma once
// --check-content: loads every scene, template, data asset and table of the content folder
// without running any game code and lists every error it finds.

#include <string>
#include <vector>

namespace app {

std::vector<std::string> CheckContent();

}  // namespace app
