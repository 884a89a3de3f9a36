/*
 * Opens the default X display for the run and closes it at teardown.
 */
#include "displayhold.h"

#include <X11/Xlib.h>

void DisplayHold::SetUp() { display = XOpenDisplay(nullptr); }

void DisplayHold::TearDown() {
    if (display) XCloseDisplay(display);
    display = nullptr;
}
