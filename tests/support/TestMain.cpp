/*
 * Hands the command line and this executable's table of tests to the shared runner.
 */
#include "support/TestRunner.h"

int main(int argc, char** argv)
{
    return orb::test::runTests(argc, argv, orb::test::testFiles);
}
