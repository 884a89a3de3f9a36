#include "cookingchecks.h"

#include <gtest/gtest.h>

void expectCookingAssertionsInOrder(const std::string& printed, const std::string& sourceFile) {
    size_t failed = printed.find("Assertion failed: false, file " + sourceFile + ", line ");
    size_t invalid = printed.find("Assertion failed: tmsd.isValid(), file " + sourceFile + ", line ");
    ASSERT_NE(failed, std::string::npos) << printed;
    ASSERT_NE(invalid, std::string::npos) << printed;
    EXPECT_LT(failed, invalid);
}
