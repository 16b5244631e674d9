#pragma once

#include <QObject>
#include <QTest>

#include <memory>

// The tests of an area are one executable: "<executable> <test> [QtTest's options…]" runs the
// test classes of that test's file in a process of their own, as CTest does for each test.
// A test file ends with its classes' registration, all of it in a namespace named after the file
// (the executable's files are compiled in batches, where file-local names would clash):
//
//     namespace tst_login {
//     …
//     class TestLogin : public QObject { … };
//     ORB_TEST(TestLogin)
//     } // namespace tst_login
//     #include "tst_login.moc"

namespace orb::test {

// The application object a test class needs: widgets, none, or widgets with the web engine
// (which wants its GL contexts shared before the application exists).
enum class TestApplication { Widgets, Core, WebEngine };

struct TestClass {
    const char* file; // the source that registers it
    const char* className;
    TestApplication application;
    void (*initMain)(); // the class's own set-up before the application object, if any
    std::unique_ptr<QObject> (*make)();
};

// A test and its file below tests/, as the build lists them for each executable; the table ends
// with a null test.
struct TestFile {
    const char* test;
    const char* file;
};
extern const TestFile testFiles[];

// Adds a class to the executable. The classes of one file run in the order the file names them.
bool addTestClass(const TestClass& testClass);

// main() of every test executable; "--list" prints the tests it holds.
int runTests(int argc, char** argv, const TestFile* files);

} // namespace orb::test

#define ORB_TEST_CLASS(Class, application)                                                     \
    [[maybe_unused]] static const bool orbTestAdded_##Class = ::orb::test::addTestClass(       \
        {__FILE__, #Class, application, &QTest::Internal::callInitMain<Class>,                 \
         []() -> std::unique_ptr<QObject> { return std::make_unique<Class>(); }});

// A test class that may show widgets (offscreen).
#define ORB_TEST(Class) ORB_TEST_CLASS(Class, ::orb::test::TestApplication::Widgets)
// A test class without a GUI.
#define ORB_GUILESS_TEST(Class) ORB_TEST_CLASS(Class, ::orb::test::TestApplication::Core)
// A test class that shows pages in the web engine.
#define ORB_WEB_TEST(Class) ORB_TEST_CLASS(Class, ::orb::test::TestApplication::WebEngine)
