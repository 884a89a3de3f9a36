/*
 * Output interface the SDK reports errors, assertion failures and debug text to.
 */
#pragma once
// Where the SDK sends its error and debug texts.
#include "NxEnums.h"

// The answer reportAssertViolation returns for a failed assertion.
enum NxAssertResponse {
    NX_AR_CONTINUE = 0,
    NX_AR_IGNORE = 1,
    NX_AR_BREAKPOINT = 2
};

class NxUserOutputStream {
public:
    virtual void reportError(NxErrorCode code, const char* message, const char* file, int line) = 0;
    virtual NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
    virtual ~NxUserOutputStream() {}
};
