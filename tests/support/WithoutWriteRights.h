#pragma once

#include <QString>
#include <QStringList>

namespace orb::test {

// Runs a stretch of a test as a user whom the file modes bind. An ordinary user already is one;
// root, whom no mode stops, becomes "nobody" for the stretch (the effective user only, so it can
// come back). The folders named are opened for reading and searching by everybody first, so that
// the stretch can reach the files below them.
class WithoutWriteRights {
public:
    explicit WithoutWriteRights(const QStringList& foldersToOpen);
    ~WithoutWriteRights();
    WithoutWriteRights(const WithoutWriteRights&) = delete;
    WithoutWriteRights& operator=(const WithoutWriteRights&) = delete;

private:
    bool switched_ = false;
};

} // namespace orb::test
