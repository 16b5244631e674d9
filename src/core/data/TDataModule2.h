#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportTemplate.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace orb {

// The report module: the report engine and the two report datasets that template reports bind
// to before a preview. A report follows one protocol: bind `table` (and `table_contact`), then
// preview a template by its base name with the texts of its named objects.
class TDataModule2 : public QObject {
    Q_OBJECT
public:
    // A report dataset: the rows a template prints. A report caller binds it to an open dataset
    // of the data module, or to rows a service made, before the preview; nothing is bound at
    // start.
    class ReportDataSet {
    public:
        explicit ReportDataSet(const char* name) : name_(QLatin1String(name)) {}
        QString name() const { return name_; }
        // The dataset's rows are read when the report is prepared, in the order they then
        // have. `captions` give its columns the names the templates know them by.
        void setDataSet(Dataset* dataset, QList<ReportColumn> captions = {});
        Dataset* dataSet() const { return dataset_.data(); }
        // Rows from a service, in their print order.
        void setData(ReportData rows);
        // The rows bound now; none when nothing is bound.
        ReportData data() const;

    private:
        QString name_;
        QPointer<Dataset> dataset_;
        QList<ReportColumn> captions_;
        ReportData rows_;
    };

    explicit TDataModule2(QObject* parent = nullptr);
    ~TDataModule2() override;

    ReportDataSet table{"table"};
    ReportDataSet table_contact{"table_contact"}; // contact rows of the opportunity report

    // Where the template of a base name lies: the data folder, the base name with ".xml".
    static QString templatePath(const QString& baseName);
    // Loads the template and lays it out over the bound rows. Throws UserRefusal when the
    // template is missing (no other template stands in for it) and TemplateError when it is
    // broken.
    PreparedReport prepare(const QString& baseName, const ObjectTexts& objectTexts = {}) const;
    // Prepares the report and shows it in the modal preview; throws as prepare() does, and
    // then nothing opens.
    void preview(const QString& baseName, const ObjectTexts& objectTexts = {},
                 QWidget* parent = nullptr) const;
};

} // namespace orb
