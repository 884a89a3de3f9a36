#pragma once
// Keeps one connection to the X display open while the tests run. Each level
// closes the window library and the next opens it again; an X server that
// loses its last client resets itself (Xvfb does, unless told -noreset), and a
// level whose connection arrives during that reset gets it refused and ends
// the program. A desktop always has other clients; so does this test program.
#include <gtest/gtest.h>

struct _XDisplay;

class DisplayHold : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    _XDisplay* display = nullptr;
};
