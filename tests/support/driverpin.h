#pragma once
// Keeps Mesa's software GL driver loaded once a context has used it. The
// window library unloads the driver when it shuts down; leak reports for the
// driver's own allocations would then name no module and could not be told
// apart from ours (see tests/lsan.supp).
namespace testsupport {
void pinGlDriver();
}
