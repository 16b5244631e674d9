#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace orb {

// The desktop's programs: web pages and mail in the user's browser and mail program, local
// documents in their viewer, outside programs started with an argument list. Nothing goes through
// a command shell.
//
// In test mode nothing is opened or started; every request that would have gone out is recorded.
class Shell {
public:
    // Opens a web or mail address; only http, https and mailto addresses are accepted. False when
    // the address is refused or the desktop could not open it.
    static bool openUrl(const QUrl& url);
    static bool isAllowedUrl(const QUrl& url);
    // A mail address as a mailto URL (built by QUrl, so the address cannot add header fields).
    static QUrl mailto(const QString& address);
    // The same with the empty fields cc, bcc, Subject and body that the mail program fills in.
    static QUrl mailtoWithEmptyFields(const QString& address);

    // Hands a dial string to the desktop's telephone program as a tel: address. Only the dial
    // line uses this; openUrl keeps refusing tel: addresses.
    static bool openTelUrl(const QString& dialString);

    // Opens an existing local file (a help page, a document) in the desktop's program for its
    // type. False when there is no such file or the desktop has no program for it (the caller
    // then says so: the desktop's opener would fail unseen).
    static bool openLocalFile(const QString& path);
    // Opens an existing local folder in the desktop's file manager.
    static bool openLocalFolder(const QString& path);

    // Starts a program with its arguments and does not wait for it.
    static bool startDetached(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory = {});

    struct Started {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    static void setTestMode(bool on);
    static bool testMode();
    // In test mode: whether the desktop has no program for local files, so that openLocalFile
    // opens nothing and answers false. Off again with each setTestMode.
    static void setTestNoProgramForFiles(bool none);
    // What was opened (URLs and local files as file URLs) and started while in test mode.
    static const QList<QUrl>& opened();
    static const QList<Started>& started();
    static void clearRecorded();
};

} // namespace orb
