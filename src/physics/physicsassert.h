#pragma once
// Named checks of the physics layer. A failed check prints the expression,
// the source file and the line on standard error, the way the run-time
// library's assert does, and the program goes on: every caller copes with
// what failed (a maker returns no actor, a level mesh then does not collide),
// and one bad mesh should not end a game. The checks stay in every build
// type, NDEBUG included, so the builds that are tested print them too.
#define PHYSICS_ASSERT(expression) \
    ((expression) ? (void)0 : reportFailedAssertion(#expression, __FILE__, __LINE__))

// The place a check is reported from. Helpers that the physics world and the
// test scene share report their checks at their caller's place, so that a
// failure names the set-up it happened in.
struct CheckSite {
    const char* file;
    int line;
};
#define PHYSICS_CHECK_SITE (CheckSite{__FILE__, __LINE__})
#define PHYSICS_ASSERT_AT(site, expression) \
    ((expression) ? (void)0 : reportFailedAssertion(#expression, (site).file, (site).line))

// Prints "Assertion failed: <expression>, file <source file name>, line <n>".
void reportFailedAssertion(const char* expression, const char* file, int line);
