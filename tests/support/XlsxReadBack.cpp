/*
 * Reads a worksheet's cell texts straight out of the zip that an .xlsx file is. The sheet's name
 * leads through the workbook to a relation id, and that id through the relationships to the part
 * with the cells. Shared strings are loaded before the cells, which refer to them by index. Each
 * cell is placed by its own reference and not by its position in the XML, so gaps turn into empty
 * texts.
 */
#include "support/XlsxReadBack.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <stdexcept>

namespace orb::test {

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

class Zip {
public:
    explicit Zip(const QString& path)
        : file_(unzOpen(QFile::encodeName(path).constData()))
    {
        if (!file_)
            fail(QStringLiteral("not a zip file: ") + path);
    }
    ~Zip() { unzClose(file_); }

    // Locating a part also makes it the zip's current file, which read() relies on when it opens
    // it.
    bool has(const QString& part) { return unzLocateFile(file_, part.toUtf8().constData(), 0) == UNZ_OK; }

    QByteArray read(const QString& part)
    {
        if (!has(part) || unzOpenCurrentFile(file_) != UNZ_OK)
            fail(QStringLiteral("no part ") + part);
        QByteArray data;
        char buffer[16384];
        int got = 0;
        // The call returns 0 at the end of the part and a negative number on an error, so `got`
        // tells a complete part from a broken one after the loop.
        while ((got = unzReadCurrentFile(file_, buffer, sizeof buffer)) > 0)
            data.append(buffer, got);
        unzCloseCurrentFile(file_);
        if (got < 0)
            fail(QStringLiteral("broken part ") + part);
        return data;
    }

private:
    unzFile file_;
};

// A part's target as a path inside the zip: absolute targets start at the root, relative ones
// at the folder of xl/workbook.xml.
QString partPath(const QString& target)
{
    // Both "/xl/worksheets/a.xml" and "worksheets/a.xml" give "xl/worksheets/a.xml".
    return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs, the reader standing on
// the element's start.
QString stringItem(QXmlStreamReader& xml)
{
    QString text;
    // Remembered as a copy, because the reader's name changes with each step; it lets one loop
    // serve both kinds of element.
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

// Turns the letters of a cell reference into a column counted from 0, as a base-26 number whose
// digits run from 1 to 26. For "AB12", A gives 1, B gives 1 * 26 + 2 = 28, the digit ends the loop
// and the result is 27. A reference without leading letters gives -1.
int columnOf(const QString& reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return column - 1;
}

} // namespace

QList<QStringList> readXlsxSheet(const QString& path, const QString& sheet)
{
    Zip zip(path);

    // The sheet's relation id, then its part.
    QString relation;
    {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")
                && xml.attributes().value(QLatin1String("name")) == sheet)
                relation = xml.attributes().value(QLatin1String("r:id")).toString();
        }
    }
    if (relation.isEmpty())
        fail(QStringLiteral("no sheet ") + sheet);
    QString part;
    {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")
                && xml.attributes().value(QLatin1String("Id")) == relation)
                part = partPath(xml.attributes().value(QLatin1String("Target")).toString());
        }
    }

    QStringList shared;
    // A workbook without shared strings may lack this part, so its absence is no error.
    if (zip.has(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                shared << stringItem(xml);
        }
    }

    QList<QStringList> rows;
    QXmlStreamReader xml(zip.read(part));
    int rowIndex = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            // A row without a number reads as 0 and becomes -1, which the check below rejects as
            // soon as the row holds a cell.
            rowIndex = xml.attributes().value(QLatin1String("r")).toInt() - 1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const int column = columnOf(xml.attributes().value(QLatin1String("r")).toString());
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        QString value;
        // Runs to the cell's end tag; children other than <is> and <v>, such as a formula, leave
        // the value alone.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("is"))
                value = stringItem(xml);
            else if (xml.name() == QLatin1String("v"))
                value = xml.readElementText();
        }
        // The <v> of such a cell is an index into the shared strings; one outside the list gives
        // an empty text.
        if (type == QLatin1String("s"))
            value = shared.value(value.toInt());
        if (rowIndex < 0 || column < 0)
            fail(QStringLiteral("a cell without its place"));
        // Rows and columns grow just far enough for the cell: C3 as the first cell makes three
        // rows, two of them empty, and three texts in the last.
        while (rows.size() <= rowIndex)
            rows.append(QStringList());
        QStringList& row = rows[rowIndex];
        while (row.size() <= column)
            row.append(QString());
        row[column] = value;
    }
    // The reader's atEnd() is also true after a parse error, so a broken sheet would otherwise
    // pass as a short one.
    if (xml.hasError())
        fail(xml.errorString());
    return rows;
}

} // namespace orb::test
