#include "support/Shown.h"

#include "platform/charts/BarChart.h"
#include "platform/db/ListReads.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace orb::test {

QString lastMessage()
{
    return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().constLast().text;
}

QStringList textsShown()
{
    QStringList texts;
    for (const MessageBox::Shown& shown : MessageBox::shown())
        texts << shown.text;
    return texts;
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList gridRows(const DataGrid* grid)
{
    QStringList out;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << grid->model()->index(row, 0).data().toString() + QLatin1Char('=')
                + grid->model()->index(row, 1).data().toString();
    return out;
}

QStringList chartBars(const BarChart* chart)
{
    QStringList out;
    for (int bar = 0; bar < chart->barCount(); ++bar)
        out << chart->barLabel(bar) + QLatin1Char('=') + QString::number(chart->barValue(bar));
    return out;
}

QStringList valueAxisLabels(const QChartView* chart)
{
    QList<QGraphicsTextItem*> labels;
    const QRectF plot = chart->chart()->plotArea();
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty()
            && text->sceneBoundingRect().right() <= plot.left())
            labels.append(text);
    }
    std::sort(labels.begin(), labels.end(), [](const QGraphicsTextItem* a, const QGraphicsTextItem* b) {
        return a->sceneBoundingRect().center().y() > b->sceneBoundingRect().center().y();
    });
    QStringList texts;
    for (const QGraphicsTextItem* label : labels)
        texts.append(label->toPlainText());
    return texts;
}

bool paintedWhenRead(QWidget* window)
{
    window->grab();
    QElapsedTimer waited;
    waited.start();
    while (ListReads::underWay() > 0) {
        if (waited.elapsed() > 60000)
            return false;
        QTest::qWait(5);
        if (ListReads::underWay() == 0)
            window->grab();
    }
    return true;
}

struct StatementsReadBeside::Heard {
    mutable std::mutex mutex;
    QStringList statements;
};

StatementsReadBeside::StatementsReadBeside()
    : heard_(std::make_shared<Heard>())
{
    // Heard on the reads' thread.
    ListReads::setStatementObserver([heard = heard_](const QString& sql, const QVariantList&) {
        const std::lock_guard lock(heard->mutex);
        heard->statements.append(sql);
    });
}

StatementsReadBeside::~StatementsReadBeside()
{
    ListReads::setStatementObserver({});
}

QStringList StatementsReadBeside::statements() const
{
    const std::lock_guard lock(heard_->mutex);
    return heard_->statements;
}

bool saveWindowShot(QWidget* window, const QString& file)
{
    QTest::qWait(100); // the layout settles
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(file);
    return window->grab().save(path) && QFileInfo(path).size() > 10000;
}

ProgressTexts::ProgressTexts()
    : watch_(std::make_unique<QTimer>())
{
    watch_->setInterval(0);
    QObject::connect(watch_.get(), &QTimer::timeout, watch_.get(), [this] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress && progress->isVisible()
            && (texts_.isEmpty() || texts_.constLast() != progress->labelText()))
            texts_.append(progress->labelText());
    });
    watch_->start();
}

ProgressTexts::~ProgressTexts() = default;

} // namespace orb::test
