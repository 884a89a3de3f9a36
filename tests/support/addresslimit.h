#pragma once
// Limits the process's address space to what it holds now plus a headroom,
// so that the allocations after it run out of memory; for child processes
// of tests only (the limit cannot be raised again).

namespace testsupport {

// False when the limit cannot be set.
bool limitAddressSpace(long long headroomBytes);

// The process's resident memory now, in kB (-1 when it cannot be read).
long residentKilobytes();

} // namespace testsupport
