#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace orb::test {

// A shell script standing in for an outside program (named in the settings in its place):
// `body` after the "#!/bin/sh" line, executable by its owner. Returns its path, empty when it
// could not be written.
inline QString writeFakeProgram(const QString& folder, const QString& name, const QByteArray& body)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace orb::test
