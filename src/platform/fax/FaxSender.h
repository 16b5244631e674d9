#pragma once

#include "platform/UserRefusal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

// A fax that did not go out: "传真发送失败：" and what the failing program said.
class FaxFailed : public UserRefusal {
public:
    explicit FaxFailed(const QString& detail);
};

// Sends one file to one fax number through HylaFAX: `sendfax -n -d <number> <file>`. Word and
// Excel files are first turned into PDF by the converter command; PDF, PostScript, TIFF and
// anything else go as they are, for sendfax to judge. Both programs are named in the settings
// file ([fax] sendfax, converter); a bare name is looked up in PATH once per job, and the
// program runs from the path found, with an argument list, never through a shell. The
// caller's window keeps painting while they run.
//
// In test mode nothing is started: each job is recorded and succeeds, unless a failure was
// queued for it.
class FaxSender {
public:
    struct Job {
        QString number;
        QString file;
    };

    static QString emptyNumberText(); // 传真号码不能为空。
    static QString badNumberText();   // 传真号码不正确。

    // The number as it is dialled: a dial string (digits, "*", "#", "," and a leading "+") once
    // the blanks, hyphens and brackets people write are taken out; nothing when it holds
    // anything else (a number from the shared database may hold any text).
    static std::optional<QString> dialNumber(const QString& number);

    // The converter's arguments may hold {outdir} (the folder it must write the PDF into) and
    // {file} (the document).
    static QString sendfaxProgram();
    static QString converterCommand();
    static bool needsConversion(const QString& file);

    // Sends the job to dialNumber(number) and returns what sendfax reported (its request id).
    // Throws UserRefusal for an empty or malformed number and FaxFailed when a program is
    // missing, fails or writes nothing.
    static QString send(const Job& job);

    static void setTestMode(bool on);
    static bool testMode();
    static void queueFailure(const QString& detail);
    static const QList<Job>& sent();
    static void clearSent();
};

} // namespace orb
