// An outcome asked for the side it does not hold stops the program where the mistake is made,
// instead of throwing into code that would take it for a failure it can report.

#include "text/outcome.h"

#include <gtest/gtest.h>

#include <string>

using namespace bw;

TEST(OutcomeDeathTest, ReadingTheWrongSideStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Outcome<std::string> failed = Failure{2, "no"};
    Outcome<std::string> failedToChange = Failure{2, "no"};
    const Outcome<std::string> done = std::string("yes");
    EXPECT_DEATH((void)failed.value(), "Outcome::value\\(\\) asked of the wrong side");
    EXPECT_DEATH((void)failedToChange.value(), "Outcome::value\\(\\) asked of the wrong side");
    EXPECT_DEATH((void)failed->size(), "Outcome::value\\(\\) asked of the wrong side");
    EXPECT_DEATH((void)done.failure(), "Outcome::failure\\(\\) asked of the wrong side");
    // The sides it holds read as before.
    EXPECT_EQ(done.value(), "yes");
    EXPECT_EQ(failed.failure().code, 2);
    EXPECT_EQ(done.message(), "");
    EXPECT_EQ(failed.message(), "no");
}
