// The springline executable: the windowed game, the headless runner for tests and bots,
// screenshots and the content check.

#include "Program.h"

int main(int argc, char** argv) { return app::RunProgram(argc, argv); }
