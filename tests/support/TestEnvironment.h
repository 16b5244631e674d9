#pragma once

#include "support/PlatformTestModes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace orb::test {

// A private world for one test: a temp folder holding the settings file and the data folder,
// and the platform in test mode with Orbwell's error sink. Everything is put back when it goes
// out of scope.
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
    PlatformTestModes modes_;
    QTemporaryDir dir_;
    QByteArray previousConfig_;
    bool hadConfig_ = false;
};

} // namespace orb::test
