#include "support/TestRunner.h"

#include "support/ChildProcess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace orb::test {

namespace {

std::vector<TestClass>& registry()
{
    static std::vector<TestClass> classes;
    return classes;
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s <test> [QtTest options…] | --list | --child <name> …\n", program);
    return 2;
}

// Whether `path` (as the compiler named the source) is the file `relative` below tests/.
bool isFile(const char* path, const char* relative)
{
    const size_t length = std::strlen(path);
    const size_t tail = std::strlen(relative);
    return length > tail && path[length - tail - 1] == '/'
        && std::strcmp(path + length - tail, relative) == 0;
}

} // namespace

bool addTestClass(const TestClass& testClass)
{
    registry().push_back(testClass);
    return true;
}

int runTests(int argc, char** argv, const TestFile* files)
{
    if (argc < 2)
        return usage(argv[0]);
    if (const int child = runChildIfAsked(argc, argv); child >= 0)
        return child;
    const char* test = argv[1];
    if (std::strcmp(test, "--list") == 0) {
        for (const TestFile* f = files; f->test; ++f)
            std::printf("%s\n", f->test);
        return 0;
    }
    const TestFile* file = files;
    while (file->test && std::strcmp(file->test, test) != 0)
        ++file;
    if (!file->test) {
        std::fprintf(stderr, "%s holds no test named %s (--list names them)\n", argv[0], test);
        return 2;
    }

    std::vector<const TestClass*> chosen;
    TestApplication application = TestApplication::Core;
    for (const TestClass& c : registry()) {
        if (!isFile(c.file, file->file))
            continue;
        chosen.push_back(&c);
        if (c.application == TestApplication::WebEngine
            || (c.application == TestApplication::Widgets && application == TestApplication::Core))
            application = c.application;
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "%s registers no test class for %s\n", file->file, test);
        return 2;
    }

    // QtTest sees the command line without the test's name.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    // Qt keeps what its own windows remember (the file dialog's columns) in one file of the
    // user's configuration folder, and the program looks for its settings file there: each test
    // process gets a folder of its own, before anything reads one.
    const QTemporaryDir config(QDir(QDir::tempPath()).filePath(QStringLiteral("orbwell-config-XXXXXX")));
    if (!config.isValid()) {
        std::fprintf(stderr, "no temporary configuration folder: %s\n", qPrintable(config.errorString()));
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // So is the data folder where a test names none (an import's copy goes there).
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(config.path()).filePath(QStringLiteral("data"))));

    for (const TestClass* c : chosen)
        c->initMain();
    std::unique_ptr<QCoreApplication> app;
    if (application == TestApplication::Core) {
        app = std::make_unique<QCoreApplication>(count, arguments.data());
    } else {
        if (application == TestApplication::WebEngine)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app = std::make_unique<QApplication>(count, arguments.data());
    }
    app->setAttribute(Qt::AA_Use96Dpi, true);

    int failed = 0;
    for (const TestClass* c : chosen) {
        const std::unique_ptr<QObject> object = c->make();
        failed += QTest::qExec(object.get(), count, arguments.data());
    }
    return failed;
}

} // namespace orb::test
