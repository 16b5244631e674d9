#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace orb::test {

// A private world for one test: a temp folder holding the settings file and the data folder,
// message boxes and file dialogs in test mode, and the clock released. Everything is put back
// when it goes out of scope.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return dir_.path(); }
    QString dataFolder() const;
    QString settingsFile() const;

private:
    QTemporaryDir dir_;
    QByteArray previousConfig_;
    bool hadConfig_ = false;
};

} // namespace orb::test
