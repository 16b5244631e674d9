/*
 * Builds a small modal-style dialog entirely in its constructor: a picture, two centred text lines
 * and a confirm button, stacked in one vertical layout. The button accepts the dialog, and the
 * widgets have the dialog as parent, so they are destroyed with it.
 */
#include "core/mainwindow/Taboutform.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

Taboutform::Taboutform(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutform"));
    setWindowTitle(QStringLiteral("关于"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is fitted into 296 by 208 with its proportions kept; one of 592 by 208 would
    // come out as 296 by 104.
    Image1->setPixmap(QPixmap(QStringLiteral(":/orbwell/startup.jpg"))
                          .scaled(296, 208, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("Tessaly电话销售系统 ZELVO!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label1->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(QStringLiteral("Tessaly Orbwell System"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Button_ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // This has to follow the addWidget calls, since the size hint comes from the filled layout.
    setFixedSize(sizeHint());
}

Taboutform::~Taboutform() = default;

} // namespace orb
