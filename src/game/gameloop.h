#pragma once
class WindowSettings;

// Builds and runs levels until the player quits: a won level moves to the
// other one, a lost level is built again. Returns the process exit status.
int runGame(WindowSettings* settings);
