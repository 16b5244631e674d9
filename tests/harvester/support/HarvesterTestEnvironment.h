#pragma once

#include "support/PlatformTestModes.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class QWidget;

namespace orb {
class Database;
class HarvesterSettings;
} // namespace orb

namespace orb::test {

// A private world for one Fernhook test: a temp home folder (with "fernhook.ini" as its settings
// file), the platform in test mode with Fernhook's error sink and message caption. The database
// and the settings are made on first use. Everything is put back when it goes out of scope.
class HarvesterTestEnvironment {
public:
    HarvesterTestEnvironment();
    ~HarvesterTestEnvironment();
    HarvesterTestEnvironment(const HarvesterTestEnvironment&) = delete;
    HarvesterTestEnvironment& operator=(const HarvesterTestEnvironment&) = delete;

    QString home() const { return dir_.path(); }
    QString settingsFile() const;

    // The home folder's database, opened as the program opens it.
    Database& db();
    HarvesterSettings& settings();

private:
    PlatformTestModes modes_;
    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<HarvesterSettings> settings_;
};

// Stores a task: the new-task values with `values` over them; returns its id.
qint64 addTask(Database& db, const QVariantMap& values = {});
// Stores an extraction field of a task; returns its id.
qint64 addDesc(Database& db, qint64 taskId, const QString& name);
int countRows(Database& db, const QString& table);

// Shows the window and saves what it shows as a PNG beside the test executable, to be looked
// at; the file's path, empty when it could not be saved.
QString saveShot(QWidget* window, const QString& fileName);

// A file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString& path);

} // namespace orb::test
