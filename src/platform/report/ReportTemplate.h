#pragma once

#include "platform/UserRefusal.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QString>
#include <QVector>

namespace orb {

// A band report template: page set-up, variables and an ordered list of bands holding text,
// line and picture objects, all measured in millimetres. Stored as one UTF-8 XML file per
// template in the data folder; the designer edits the same files.

enum class BandType {
    Title,        // once, at the top of the first page
    PageHeader,   // at the top of every page
    ColumnHeader, // under the page header on every page
    MasterData,   // once per row of `table`
    DetailData,   // after each master row, once per row of `table_contact`
    ColumnFooter, // after the last data band of a page
    Summary,      // once, at the end
    PageFooter,   // at the foot of every page
};

enum class ObjectKind { Text, Line, Picture };

enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };

// The look of a text object. An invalid fill colour means no fill.
struct TextStyle {
    static constexpr const char* defaultFamily = "WenQuanYi Micro Hei";

    QString fontFamily = QString::fromLatin1(defaultFamily);
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = QColor(0, 0, 0);
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;
    bool elide = false; // one line only, cut with "…" where it is wider than its box
    int frameSides = 0; // FrameSide flags
    double frameWidth = 0.2; // mm
    QColor frameColour = QColor(0, 0, 0);
    QColor fill;
};

// One object of a band. Positions are in mm from the band's top left corner. Which fields count
// depends on the kind: a text has its box, style and text; a line its two end points, width and
// colour; a picture its box, the PNG bytes and whether it keeps its aspect ratio.
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0;

    TextStyle style;
    QString text;

    QPointF from, to;
    double lineWidth = 0.2;
    QColor lineColour = QColor(0, 0, 0);

    QByteArray png; // as stored; `image` is its decoded form
    QImage image;
    bool keepAspect = true;

    int sourceLine = 0; // where it stood in the file, for messages; not saved

    double bottom() const;
};

struct ReportBand {
    BandType type = BandType::MasterData;
    double height = 0; // mm
    bool stretch = false; // grows to its tallest wrapped text
    QVector<ReportObject> objects;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double left = 10, top = 10, right = 10, bottom = 10; // margins in mm

    // The paper in mm, turned for landscape.
    QSizeF paperSize() const;
};

struct ReportVariable {
    QString name;
    QString text; // its default
};

// A file that is not a template of this format, with where it went wrong.
class TemplateError : public UserRefusal {
public:
    TemplateError(const QString& file, qint64 line, const QString& reason);
    ~TemplateError() override;
    qint64 line() const { return line_; }

private:
    qint64 line_;
};

class ReportTemplate {
public:
    // What a file may hold; anything beyond is refused when it is read.
    static constexpr double maxMeasure = 10000;  // mm: margins, band heights, positions, sizes
    static constexpr double minFontSize = 1;     // pt
    static constexpr double maxFontSize = 1000;  // pt
    static constexpr double maxLineWidth = 100;  // mm: lines and frames

    PageSetup page;
    QVector<ReportVariable> variables;
    QVector<ReportBand> bands;

    // Reads and checks a template file; throws TemplateError naming the file and the line.
    static ReportTemplate load(const QString& path);
    // The same from bytes; `file` only names the source in messages.
    static ReportTemplate fromXml(const QByteArray& xml, const QString& file);

    // The canonical form: the same template always gives the same bytes.
    QByteArray toXml() const;
    // Writes the canonical form atomically: the old file stays whole until the new one is in
    // place. Throws UserRefusal when the file cannot be written.
    void save(const QString& path) const;

    // Replaces the whole text of the named text object; false (and nothing changes) when the
    // template has no text object of that name.
    bool setText(const QString& objectName, const QString& text);
    const ReportObject* object(const QString& name) const;
    const ReportVariable* variable(const QString& name) const;
};

// The texts a caller puts into named objects before a report is prepared.
using ObjectTexts = QMap<QString, QString>;

} // namespace orb
