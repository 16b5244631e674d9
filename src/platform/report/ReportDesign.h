#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orb {

// A link the designer offers: `table` or `table_contact` with its columns.
struct DesignerLink {
    QString name;
    QList<ReportColumn> columns;
};

// What the designer's preview prints: the links' rows and the named objects' texts.
struct DesignerRows {
    ReportData table;
    ReportData tableContact;
    ObjectTexts texts;
};
using DesignerRowSource = std::function<DesignerRows()>;

// Where an object stands in a template: its band and its place in that band.
struct ObjectRef {
    int band = -1;
    int index = -1;
    bool operator==(const ObjectRef&) const = default;
};

// The template the designer edits and every change it makes to it, without widgets, so that an
// edit script runs the same in a test as through the designer's canvas and panels.
class ReportDesign {
public:
    static constexpr double grid = 1;      // mm
    static constexpr double arrowStep = 0.5; // mm

    // Reads `path`; a missing file gives emptyTemplate(title) under that name (written by the
    // first save). Throws TemplateError for a file that is not a template.
    static ReportDesign open(const QString& path, const QString& title);
    ReportDesign(QString path, ReportTemplate report);

    // A4, a title band with the title, a column header and a master band.
    static ReportTemplate emptyTemplate(const QString& title);
    static QString bandTypeText(BandType type); // 报表标题 …
    static double snap(double mm) ;               // to the grid

    const QString& path() const { return path_; }
    const ReportTemplate& report() const { return report_; }
    bool modified() const { return modified_; }

    ReportObject& object(ObjectRef ref);
    const ReportObject& object(ObjectRef ref) const;
    // A name no object has yet: "<stem>1", "<stem>2", …
    QString freeName(const QString& stem) const;

    // Where a new object of `size` goes in the band without covering another: the first place
    // from the top left, row by row, inside the band and the page's width; when there is none,
    // below the band's lowest object (adding the object then makes the band taller).
    QRectF freeBox(int band, const QSizeF& size) const;

    // An object reaching below its band makes the band as tall as it needs.
    ObjectRef addText(int band, const QString& text, const QRectF& box);
    ObjectRef addLine(int band, const QPointF& from, const QPointF& to);
    // A PNG or JPEG file's bytes; stored as PNG. Throws UserRefusal when they are no picture.
    ObjectRef addPicture(int band, const QByteArray& bytes, const QRectF& box);
    // Moves every object by the same distance; a line moves both ends.
    void move(const QList<ObjectRef>& objects, double dx, double dy);
    // A text's or picture's box, or a line's bounding box.
    QRectF box(ObjectRef ref) const;
    void setBox(ObjectRef ref, const QRectF& box);
    // Replaces an object with an edited copy; a name another object has is refused (UserRefusal).
    void replace(ObjectRef ref, const ReportObject& edited);
    // Removes the objects (any order).
    void remove(QList<ObjectRef> objects);

    // A band of the type at its place in the template's order; its index.
    int addBand(BandType type, double height = 10);
    // Only an empty band goes: false when it holds objects.
    bool removeBand(int band);
    void setBand(int band, BandType type, double height, bool stretch);
    void setPage(const PageSetup& page);

    // Throws UserRefusal with the reason when the template would not load back.
    void check() const;
    // Checks, then writes atomically; the old file stays whole when either fails.
    void save();

    // The names in the texts that are neither a column, a variable nor a system value.
    static QStringList unknownNames(const QString& text, const ReportTemplate& report,
                                    const QList<ReportColumn>& columns);
    QStringList unknownNames(const QList<ReportColumn>& columns) const;

private:
    void changed() { modified_ = true; }
    void holdInBand(int band, const QRectF& box);

    QString path_;
    ReportTemplate report_;
    bool modified_ = false;
};

} // namespace orb
