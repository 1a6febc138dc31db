// GoogleTest entry point shared by the test programs of the core modules.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (const int skipped = resivo::test::PrepareTestEnvironment())
    {
        return skipped;
    }
    return RUN_ALL_TESTS();
}
