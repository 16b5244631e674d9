#include "reports/designer/ReportDesignPage.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orb {

void ReportDesignPage::buildLayout()
{
    setObjectName(QStringLiteral("ScrollBox68"));
    GroupBox68 = new QGroupBox(QStringLiteral("报表设计"), this);
    GroupBox68->setObjectName(QStringLiteral("GroupBox68"));
    auto radio = [this](const char* name, DesignChoice choice) {
        auto* b = new QRadioButton(ReportDesignSources::caption(choice), GroupBox68);
        b->setObjectName(QLatin1String(name));
        b->setProperty("designChoice", int(choice));
        return b;
    };
    RadioButton4 = radio("RadioButton4", DesignChoice::Orders);
    RadioButton5 = radio("RadioButton5", DesignChoice::Customers);
    RadioButton6 = radio("RadioButton6", DesignChoice::Opportunities);
    RadioButton7 = radio("RadioButton7", DesignChoice::OrderDetail);
    RadioButton10 = radio("RadioButton10", DesignChoice::CustomerDetail);
    RadioButton11 = radio("RadioButton11", DesignChoice::OpportunityDetail);
    RadioButton3 = radio("RadioButton3", DesignChoice::Material);
    RadioButton17 = radio("RadioButton17", DesignChoice::Sources);
    SpeedButton64 = new QPushButton(QStringLiteral("进入设计"), GroupBox68);
    SpeedButton64->setObjectName(QStringLiteral("SpeedButton64"));

    auto* choices = new QVBoxLayout(GroupBox68);
    for (QRadioButton* b : {RadioButton4, RadioButton5, RadioButton6, RadioButton7, RadioButton10,
                            RadioButton11, RadioButton3, RadioButton17})
        choices->addWidget(b);
    choices->addSpacing(12);
    choices->addWidget(SpeedButton64, 0, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox68, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);

    connect(SpeedButton64, &QPushButton::clicked, this, &ReportDesignPage::SpeedButton64Click);
}

} // namespace orb
