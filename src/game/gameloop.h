#pragma once
class WindowSettings;

// Builds and runs levels until the player quits: a won level moves to the
// other one, a lost level is built again. Returns the process exit status.
// The game starts with level 0; a test may start the loop with level 1.
int runGame(WindowSettings* settings, int firstLevel = 0);
