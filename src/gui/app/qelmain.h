#pragma once

#include <functional>

// The whole program, from before the application object exists to the end
// of its event loop: what main() runs. afterStartUp, when given, runs once
// the start-up sequence has finished and before the event loop starts; the
// start-up benchmark watches for the planning window's first paint from
// there, so that it times exactly what a user's start runs.
int RunQel(int argc, char *argv[], const std::function<void()> &afterStartUp = {});
