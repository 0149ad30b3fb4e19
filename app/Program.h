#pragma once
// The whole springline program as one call: parse the command line, set up the engine, the
// game and the process's seams, and run. main() is this call; a test can make it too, once
// per game, with engine::ResetGlobalState() between two.

namespace app {

int RunProgram(int argc, char** argv);

}  // namespace app
