#pragma once

#include <QString>

class QWidget;

namespace orb {

// File choosers of the program. In test mode nothing is shown: each call takes the next queued
// name (an empty name stands for a cancelled dialog) and records what it was asked.
class FileDialog {
public:
    static QString openFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                                const QString& filter = {});
    // `selectedFilter`, when given, receives the file type the user chose of `filter`.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                                const QString& filter = {}, QString* selectedFilter = nullptr);
    static QString existingDirectory(QWidget* parent, const QString& caption,
                                     const QString& dir = {});

    static void setTestMode(bool on);
    static bool testMode();
    // The next answer; `selectedFilter` is the file type chosen with it (none: the filter's first).
    static void queueFileName(const QString& name, const QString& selectedFilter = {});
    // The captions of the dialogs asked for in test mode, in order.
    static QStringList askedCaptions();
};

} // namespace orb
