// Widths given in pixels of the original's 9-point font, scaled for the font this program draws
// in; fonts scaled in the unit they are sized in; and windows that open in the middle of the
// desktop at the size they open with.
#include "platform/ui/FontScale.h"
#include "platform/ui/PreparedDialog.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace tst_window_fit {

using namespace orb;

namespace {

QFont pixelFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// A dialog whose text is only known when it is about to be shown, as the program's are.
class LateTextDialog : public PreparedDialog {
public:
    explicit LateTextDialog(QString text)
        : PreparedDialog(QStringLiteral("late"), QStringLiteral("late"), nullptr)
        , text_(std::move(text))
        , label_(new QLabel(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
    }
    void FormShow() override { label_->setText(text_); }

private:
    QString text_;
    QLabel* label_;
};

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Texts as wide as the original drew them (SimSun 9 pt: 6 px a digit or Latin letter, 12 px a
    // Chinese character) fit in their width times the factor, whatever the font.
    void textsFitTheirScaledWidth_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("宋体 12 px") << pixelFont(QStringLiteral("宋体"), 12);
        QTest::newRow("宋体 17 px") << pixelFont(QStringLiteral("宋体"), 17);
        QTest::newRow("WenQuanYi Micro Hei 12 px") << pixelFont(QStringLiteral("WenQuanYi Micro Hei"), 12);
        QTest::newRow("DejaVu Sans 9 pt") << QFont(QStringLiteral("DejaVu Sans"), 9);
    }

    void textsFitTheirScaledWidth()
    {
        QFETCH(QFont, font);
        const double factor = fontWidthFactor(font);
        QVERIFY(factor >= 1.0);
        const QFontMetricsF metrics(font);
        struct Text {
            QString text;
            double original; // pixels in the original's 9-point font
        };
        const Text texts[] = {{QStringLiteral("2026-12-01"), 60},
                              {QStringLiteral("999999"), 36},
                              {QStringLiteral("DD20261201100"), 78},
                              {QStringLiteral("3031 / 3031"), 66},
                              {QStringLiteral("记录:"), 30},
                              {QStringLiteral("另:"), 18},
                              {QStringLiteral("跟单进程"), 48}};
        for (const Text& t : texts)
            QVERIFY2(metrics.horizontalAdvance(t.text) <= t.original * factor + 1e-6,
                     qPrintable(QStringLiteral("%1: %2 > %3 × %4")
                                    .arg(t.text).arg(metrics.horizontalAdvance(t.text))
                                    .arg(t.original).arg(factor)));
    }

    // The factor follows the font: twice the size, twice the factor (where it exceeds 1).
    void factorGrowsWithTheFont()
    {
        const double small = fontWidthFactor(pixelFont(QStringLiteral("宋体"), 12));
        const double large = fontWidthFactor(pixelFont(QStringLiteral("宋体"), 24));
        QVERIFY(large > small);
        QVERIFY(std::abs(large - 2 * small) < 0.2 * small);
    }

    // A widget's own font decides; without a widget the application's.
    void widthsFollowTheWidgetsFont()
    {
        QCOMPARE(widthFactor(), fontWidthFactor(QApplication::font()));
        QLabel label;
        label.setFont(pixelFont(QStringLiteral("宋体"), 24));
        QCOMPARE(widthFactor(&label), fontWidthFactor(label.font()));
        QCOMPARE(scaledWidth(73, &label), int(std::ceil(73 * widthFactor(&label) - 1e-6)));
        QVERIFY(scaledWidth(73, &label) > scaledWidth(73));
        QVERIFY(scaledWidth(73) >= 73);
        QCOMPARE(scaledWidth(0, &label), 0);
    }

    // A font sized in pixels grows in pixels (its point size is -1), one sized in points in
    // points; the rest of the font stays.
    void fontsScaleInTheirOwnUnit_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("points");
        QTest::newRow("12 px × 1.3") << pixelFont(QStringLiteral("宋体"), 12) << 1.3 << 16 << -1.0;
        QTest::newRow("12 px × 2") << pixelFont(QStringLiteral("宋体"), 12) << 2.0 << 24 << -1.0;
        QTest::newRow("15 px × 1.4") << pixelFont(QStringLiteral("WenQuanYi Micro Hei"), 15) << 1.4 << 21 << -1.0;
        QTest::newRow("1 px × 0.3 stays 1 px") << pixelFont(QStringLiteral("宋体"), 1) << 0.3 << 1 << -1.0;
        QTest::newRow("9 pt × 1.6") << QFont(QStringLiteral("DejaVu Sans"), 9) << 1.6 << -1 << 14.4;
        QTest::newRow("10.5 pt × 2") << [] {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(10.5);
            return font;
        }() << 2.0 << -1 << 21.0;
        QTest::newRow("9 pt × 13/9") << QFont(QStringLiteral("DejaVu Sans"), 9) << 13.0 / 9 << -1 << 13.0;
    }

    void fontsScaleInTheirOwnUnit()
    {
        QFETCH(QFont, font);
        QFETCH(double, factor);
        QFETCH(int, pixels);
        QFETCH(double, points);
        font.setBold(true);
        const QFont scaled = scaledFont(font, factor);
        QCOMPARE(scaled.pixelSize(), pixels);
        QVERIFY2(std::abs(scaled.pointSizeF() - points) < 1e-9, qPrintable(QString::number(scaled.pointSizeF())));
        QCOMPARE(scaled.family(), font.family());
        QVERIFY(scaled.bold());
    }

    // Window sizes grow across, but never beyond the free part of the screen.
    void windowSizesStayOnTheScreen()
    {
        QWidget window;
        const QSize room = window.screen()->availableGeometry().size();
        const QSize small = scaledWindowSize({100, 50}, &window);
        QCOMPARE(small, QSize(scaledWidth(100, &window), 50));
        QCOMPARE(scaledWindowSize(room * 2, &window), room);
    }

    // A dialog whose size is settled only as it is shown still opens in the middle of the desktop.
    void dialogOpensCentred_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("结束");
        QTest::newRow("long") << QStringLiteral("确认商机销售结束后客户的跟踪状态:").repeated(3);
    }

    void dialogOpensCentred()
    {
        QFETCH(QString, text);
        LateTextDialog dialog(text);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint middle = dialog.screen()->availableGeometry().center();
        const QPoint centre = dialog.geometry().center();
        // Up to the window's frame, which the desktop adds only once the window is shown.
        const QSize frame = dialog.frameGeometry().size() - dialog.size();
        QVERIFY2(std::abs(centre.x() - middle.x()) <= frame.width() / 2 + 1
                     && std::abs(centre.y() - middle.y()) <= frame.height() / 2 + 1,
                 qPrintable(QStringLiteral("centre (%1, %2), desktop middle (%3, %4)")
                                .arg(centre.x()).arg(centre.y()).arg(middle.x()).arg(middle.y())));
    }
};

ORB_TEST(TestWindowFit)
} // namespace tst_window_fit
#include "tst_window_fit.moc"
