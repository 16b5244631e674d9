#pragma once

#include "platform/db/Dataset.h"

#include <QObject>
#include <QPointer>

namespace orb {

// The report module: the report engine and the two report datasets that template reports bind
// to before a preview.
class TDataModule2 : public QObject {
    Q_OBJECT
public:
    // A report dataset: the rows a template prints. A report caller binds it to an open dataset
    // of the data module before the preview; nothing is bound at start.
    class ReportDataSet {
    public:
        explicit ReportDataSet(const char* name) : name_(QLatin1String(name)) {}
        QString name() const { return name_; }
        void setDataSet(Dataset* dataset) { dataset_ = dataset; }
        Dataset* dataSet() const { return dataset_.data(); }

    private:
        QString name_;
        QPointer<Dataset> dataset_;
    };

    explicit TDataModule2(QObject* parent = nullptr);
    ~TDataModule2() override;

    ReportDataSet table{"table"};
    ReportDataSet table_contact{"table_contact"}; // contact rows of the opportunity report
};

} // namespace orb
