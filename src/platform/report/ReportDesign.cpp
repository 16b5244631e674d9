/*
 * Keeps a report template in memory and carries out edits on it, finding an object by its band's
 * index and its own index within that band. An edit that takes effect ends in changed(), which
 * raises the modified flag, and save() lowers it once the file is written. Adding or removing a
 * band or object shifts the indexes behind it, so an ObjectRef held across such a call may point
 * elsewhere. Requests that can be refused are tested before anything is altered, so a throw leaves
 * the template as it was.
 */
#include "platform/report/ReportDesign.h"

#include "platform/report/ReportExpression.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace orb {

namespace {

ReportObject designTextObject(const QString& name, const QString& text, const QRectF& box)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.name = name;
    o.text = text;
    o.x = box.x();
    o.y = box.y();
    o.width = box.width();
    o.height = box.height();
    return o;
}

} // namespace

ReportDesign::ReportDesign(QString path, ReportTemplate report)
    : path_(std::move(path))
    , report_(std::move(report))
{
}

// A missing file is no error: the new template lives in memory only, with the modified flag down,
// so leaving without an edit asks nothing and creates no file.
ReportDesign ReportDesign::open(const QString& path, const QString& title)
{
    if (!QFileInfo::exists(path))
        return ReportDesign(path, emptyTemplate(title));
    return ReportDesign(path, ReportTemplate::load(path));
}

ReportTemplate ReportDesign::emptyTemplate(const QString& title)
{
    ReportTemplate report;
    ReportBand titleBand;
    titleBand.type = BandType::Title;
    titleBand.height = 15;
    // The title goes through ReportExpression::literal because a text object's text is expanded as
    // an expression when printed. The box spans 2 to 12 mm, inside the 15 mm band.
    ReportObject caption = designTextObject(QStringLiteral("title"), ReportExpression::literal(title),
                                            QRectF(0, 2, 190, 10));
    caption.style.fontSize = 16;
    caption.style.bold = true;
    caption.style.hAlign = Qt::AlignHCenter;
    titleBand.objects.append(caption);
    ReportBand header;
    header.type = BandType::ColumnHeader;
    header.height = 8;
    ReportBand master;
    master.type = BandType::MasterData;
    master.height = 8;
    report.bands = {titleBand, header, master};
    return report;
}

QString ReportDesign::bandTypeText(BandType type)
{
    switch (type) {
    case BandType::Title: return QStringLiteral("报表标题");
    case BandType::PageHeader: return QStringLiteral("页眉");
    case BandType::ColumnHeader: return QStringLiteral("列标题");
    case BandType::MasterData: return QStringLiteral("主数据");
    case BandType::DetailData: return QStringLiteral("明细数据");
    case BandType::ColumnFooter: return QStringLiteral("列脚注");
    case BandType::Summary: return QStringLiteral("报表合计");
    case BandType::PageFooter: return QStringLiteral("页脚");
    }
    return {};
}

// std::round takes halves away from zero: on the 1 mm grid 2.4 gives 2, 2.5 gives 3 and -2.5 gives
// -3.
double ReportDesign::snap(double mm)
{
    return std::round(mm / grid) * grid;
}

// Hands out the stored object itself, so writing through it does not raise the modified flag; the
// caller has to call changed(). The reference must not be kept across an insertion or removal.
ReportObject& ReportDesign::object(ObjectRef ref)
{
    return report_.bands[ref.band].objects[ref.index];
}

const ReportObject& ReportDesign::object(ObjectRef ref) const
{
    return report_.bands.at(ref.band).objects.at(ref.index);
}

// Counts from 1 on each call, so a number freed by a removal is used again: with Text1 and Text3
// present the stem "Text" gives Text2.
QString ReportDesign::freeName(const QString& stem) const
{
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!report_.object(name))
            return name;
    }
}

QRectF ReportDesign::freeBox(int band, const QSizeF& size) const
{
    // A line has no area: half a millimetre each side of it counts as covered.
    const auto solid = [](const QRectF& at) {
        const double dx = at.width() > 0 ? 0 : 0.5;
        const double dy = at.height() > 0 ? 0 : 0.5;
        return at.adjusted(-dx, -dy, dx, dy);
    };
    const ReportBand& shown = report_.bands.at(band);
    QList<QRectF> taken;
    double lowest = 0;
    for (int i = 0; i < shown.objects.size(); ++i) {
        // Gathers the covered areas and the lowest edge in one pass; the edge is the box's true
        // bottom, without the half millimetre that solid() adds to a line.
        const QRectF at = box({band, i});
        lowest = std::max(lowest, at.bottom());
        taken.append(solid(at));
    }
    const PageSetup& page = report_.page;
    const double width = page.paperSize().width() - page.left - page.right;
    const auto free = [&](const QRectF& place) {
        return std::none_of(taken.cbegin(), taken.cend(), [&](const QRectF& other) {
            return other.intersects(solid(place));
        });
    };
    // Tries grid points only. 1e-9 forgives rounding, so a size that fits exactly is accepted.
    // Boxes that merely touch do not intersect: beside a text at (0, 0) of 30 x 6 mm, another of
    // that size lands at (30, 0) if the page is wide enough. A size wider than the page skips the
    // inner loop and goes below.
    for (double y = 0; y + size.height() <= shown.height + 1e-9; y += grid) {
        for (double x = 0; x + size.width() <= width + 1e-9; x += grid) {
            const QRectF place(QPointF(x, y), size);
            if (free(place))
                return place;
        }
    }
    // A line below the lowest object keeps clear of it.
    const double below = std::ceil(lowest / grid) * grid + (size.height() > 0 ? 0 : grid);
    return QRectF(QPointF(0, below), size);
}

// Only ever raises the height, to a whole grid step: a bottom edge at 8.2 mm makes an 8 mm band 9
// mm tall, while a 15 mm band stays as it is.
void ReportDesign::holdInBand(int band, const QRectF& box)
{
    double& height = report_.bands[band].height;
    height = std::max(height, std::ceil(box.bottom() / grid) * grid);
}

ObjectRef ReportDesign::addText(int band, const QString& text, const QRectF& box)
{
    holdInBand(band, box);
    QVector<ReportObject>& objects = report_.bands[band].objects;
    objects.append(designTextObject(freeName(QStringLiteral("Text")), text, box));
    changed();
    return {band, int(objects.size()) - 1};
}

ObjectRef ReportDesign::addLine(int band, const QPointF& from, const QPointF& to)
{
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.name = freeName(QStringLiteral("Line"));
    o.from = from;
    o.to = to;
    // normalized() is needed because the line may run upwards; the lower of its two ends decides
    // the height.
    holdInBand(band, QRectF(from, to).normalized());
    QVector<ReportObject>& objects = report_.bands[band].objects;
    objects.append(o);
    changed();
    return {band, int(objects.size()) - 1};
}

ObjectRef ReportDesign::addPicture(int band, const QByteArray& bytes, const QRectF& box)
{
    QImage image;
    // Only these two formats are tried, though QImage may know more. The throw comes before the
    // object is built, so a refused picture leaves the design unchanged.
    if (!image.loadFromData(bytes, "PNG") && !image.loadFromData(bytes, "JPEG"))
        throw UserRefusal(QStringLiteral("图片不是PNG或JPEG文件。"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ReportObject o;
    o.kind = ObjectKind::Picture;
    o.name = freeName(QStringLiteral("Picture"));
    o.x = box.x();
    o.y = box.y();
    o.width = box.width();
    o.height = box.height();
    o.png = png;
    o.image = image;
    holdInBand(band, box);
    QVector<ReportObject>& objects = report_.bands[band].objects;
    objects.append(o);
    changed();
    return {band, int(objects.size()) - 1};
}

void ReportDesign::move(const QList<ObjectRef>& objects, double dx, double dy)
{
    // A zero distance must not raise the modified flag: the canvas calls this for mouse movements
    // that stay within one grid step. An object listed twice would move twice.
    if (objects.isEmpty() || (dx == 0 && dy == 0))
        return;
    for (const ObjectRef& ref : objects) {
        ReportObject& o = object(ref);
        if (o.kind == ObjectKind::Line) {
            o.from += QPointF(dx, dy);
            o.to += QPointF(dx, dy);
        } else {
            o.x += dx;
            o.y += dy;
        }
    }
    changed();
}

QRectF ReportDesign::box(ObjectRef ref) const
{
    const ReportObject& o = object(ref);
    if (o.kind == ObjectKind::Line)
        return QRectF(o.from, o.to).normalized();
    return QRectF(o.x, o.y, o.width, o.height);
}

void ReportDesign::setBox(ObjectRef ref, const QRectF& box)
{
    ReportObject& o = object(ref);
    if (o.kind == ObjectKind::Line) {
        // The line keeps its direction inside the new box.
        const QRectF old = QRectF(o.from, o.to).normalized();
        auto place = [&](const QPointF& p) {
            const double fx = old.width() > 0 ? (p.x() - old.left()) / old.width() : 0;
            const double fy = old.height() > 0 ? (p.y() - old.top()) / old.height() : 0;
            return QPointF(box.left() + fx * box.width(), box.top() + fy * box.height());
        };
        o.from = place(o.from);
        o.to = place(o.to);
    } else {
        o.x = box.x();
        o.y = box.y();
        o.width = box.width();
        o.height = box.height();
    }
    changed();
}

void ReportDesign::replace(ObjectRef ref, const ReportObject& edited)
{
    // The addresses are compared so that an object may keep its own name.
    if (const ReportObject* other = report_.object(edited.name); other && other != &object(ref))
        throw UserRefusal(QStringLiteral("对象名称重复：%1").arg(edited.name));
    if (edited.name.trimmed().isEmpty())
        throw UserRefusal(QStringLiteral("对象缺少名称"));
    object(ref) = edited;
    changed();
}

// Each object may be listed once only; a second entry would take out the neighbour that moved into
// its place.
void ReportDesign::remove(QList<ObjectRef> objects)
{
    if (objects.isEmpty())
        return;
    // From the back, so that the places of the others stay valid.
    std::sort(objects.begin(), objects.end(), [](const ObjectRef& a, const ObjectRef& b) {
        return a.band != b.band ? a.band > b.band : a.index > b.index;
    });
    for (const ObjectRef& ref : objects)
        report_.bands[ref.band].objects.removeAt(ref.index);
    changed();
}

// Goes by the numeric values of BandType and stops at the first larger one, so a band lands behind
// those of its own type: values 0, 2, 3 with a new 2 give index 2.
int ReportDesign::addBand(BandType type, double height)
{
    int at = 0;
    while (at < report_.bands.size() && int(report_.bands.at(at).type) <= int(type))
        ++at;
    ReportBand band;
    band.type = type;
    band.height = height;
    report_.bands.insert(at, band);
    changed();
    return at;
}

bool ReportDesign::removeBand(int band)
{
    if (band < 0 || band >= report_.bands.size() || !report_.bands.at(band).objects.isEmpty())
        return false;
    report_.bands.removeAt(band);
    changed();
    return true;
}

void ReportDesign::setBand(int band, BandType type, double height, bool stretch)
{
    ReportBand& b = report_.bands[band];
    b.type = type;
    b.height = height;
    b.stretch = stretch;
    changed();
}

void ReportDesign::setPage(const PageSetup& page)
{
    report_.page = page;
    changed();
}

// Writes the template to XML in memory and reads it back; the result is dropped, only the
// exception counts.
void ReportDesign::check() const
{
    // The reader's checks are the rules a saved file must pass: unique names, no negative sizes.
    ReportTemplate::fromXml(report_.toXml(), path_);
}

void ReportDesign::save()
{
    check();
    report_.save(path_);
    // Reached only when neither step threw, so after a failed save the design still counts as
    // modified.
    modified_ = false;
}

QStringList ReportDesign::unknownNames(const QString& text, const ReportTemplate& report,
                                       const QList<ReportColumn>& columns)
{
    // The evaluator knows what a name means; its warnings name what it does not.
    QVariantList empty;
    for (qsizetype i = 0; i < columns.size(); ++i)
        empty.append(QVariant());
    const ReportData data(columns, {empty});
    ExpressionScope scope;
    scope.report = &report;
    scope.data = &data;
    scope.row = 0;
    QStringList warnings;
    ReportExpression::expand(text, scope, warnings);
    // Tied to the wording of the evaluator's warnings: if that text changes, the pattern no longer
    // matches and the names go unreported. Warnings of another kind are passed over.
    static const QRegularExpression unknown(QStringLiteral("无法识别的(?:名称|函数)“([^”]*)”"));
    QStringList names;
    for (const QString& warning : warnings) {
        const QRegularExpressionMatch m = unknown.match(warning);
        if (m.hasMatch() && !names.contains(m.captured(1)))
            names.append(m.captured(1));
    }
    return names;
}

QStringList ReportDesign::unknownNames(const QList<ReportColumn>& columns) const
{
    QStringList names;
    for (const ReportBand& band : report_.bands)
        for (const ReportObject& o : band.objects)
            if (o.kind == ObjectKind::Text)
                for (const QString& name : unknownNames(o.text, report_, columns))
                    if (!names.contains(name))
                        names.append(name);
    return names;
}

} // namespace orb
