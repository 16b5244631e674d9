/*
 * Runs the external pdftotext program on a PDF and returns what it prints, decoded as UTF-8.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QStandardPaths>

namespace orb::test {

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    // The closing dash sends the text to standard output, not to a file.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace orb::test
