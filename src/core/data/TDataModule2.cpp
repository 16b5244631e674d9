#include "core/data/TDataModule2.h"

#include "platform/DataFolder.h"
#include "platform/UserRefusal.h"
#include "platform/report/ReportPreview.h"

#include <QDir>
#include <QFileInfo>

namespace orb {

void TDataModule2::ReportDataSet::setDataSet(Dataset* dataset, QList<ReportColumn> captions)
{
    dataset_ = dataset;
    captions_ = std::move(captions);
    rows_ = {};
}

void TDataModule2::ReportDataSet::setData(ReportData rows)
{
    dataset_ = nullptr;
    captions_.clear();
    rows_ = std::move(rows);
}

ReportData TDataModule2::ReportDataSet::data() const
{
    if (dataset_)
        return ReportData::fromDataset(*dataset_, captions_);
    return rows_;
}

TDataModule2::TDataModule2(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule2"));
}

TDataModule2::~TDataModule2() = default;

QString TDataModule2::templatePath(const QString& baseName)
{
    return QDir(DataFolder::path()).filePath(baseName + QLatin1String(".xml"));
}

namespace {

ReportTemplate loadModuleTemplate(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw UserRefusal(QStringLiteral("报表模板文件不存在：") + path);
    return ReportTemplate::load(path);
}

} // namespace

PreparedReport TDataModule2::prepare(const QString& baseName, const ObjectTexts& objectTexts) const
{
    return prepareReport(loadModuleTemplate(templatePath(baseName)), table.data(),
                         table_contact.data(), objectTexts);
}

void TDataModule2::preview(const QString& baseName, const ObjectTexts& objectTexts,
                           QWidget* parent) const
{
    // Laid out as the pages are looked at.
    ReportPreview preview(std::make_shared<StreamedReport>(loadModuleTemplate(templatePath(baseName)),
                                                           std::make_shared<const ReportData>(table.data()),
                                                           std::make_shared<const ReportData>(table_contact.data()),
                                                           objectTexts),
                          parent);
    preview.exec();
}

} // namespace orb
