// Sending a fax from the dialog "Fax" through fake sendfax and converter scripts that record
// their arguments: the refusals, the confirmation, a failing and a succeeding send, the
// conversion of a Word file, numbers as people write them and numbers that are none, programs
// found in PATH or missing; the dialog's modes and a screenshot.

#include "customers/telephony/Tfaxform.h"
#include "platform/Settings.h"
#include "platform/fax/FaxSender.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/Shown.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace tst_fax {

using namespace orb;
using namespace orb::test;

namespace {

// A shell script that writes its arguments, one a line, to <name>.args, says `output` and ends
// with `exitCode`; the converter also writes the PDF it is asked for.
QString writeScript(const QString& folder, const QString& name, int exitCode,
                    const QString& output, bool convert = false)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray body = "#!/bin/sh\n: > \"$0.args\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n";
    if (convert)
        body += "out=\"$2\"; base=$(basename \"$3\"); echo converted > \"$out/${base%.*}.pdf\"\n";
    body += "echo '" + output.toUtf8() + "' >&2\nexit " + QByteArray::number(exitCode) + "\n";
    file.write(body);
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList argumentsOf(const QString& script)
{
    QFile file(script + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct FaxFixture {
    TestEnvironment env;
    QString sendfax;
    QString converter;
    QString document;

    explicit FaxFixture(int sendfaxExit = 0, int converterExit = 0)
    {
        FaxSender::setTestMode(false); // the real back-end, with the fake programs
        sendfax = writeScript(env.root(), QStringLiteral("sendfax"), sendfaxExit,
                              sendfaxExit == 0 ? QStringLiteral("request id is 42 (group id 42) for host localhost (1 file)")
                                               : QStringLiteral("sendfax: Can not access modem"));
        converter = writeScript(env.root(), QStringLiteral("convert"), converterExit,
                                QStringLiteral("Error: source file could not be loaded"), true);
        auto settings = Settings::open();
        settings->setValue(QStringLiteral("fax/sendfax"), sendfax);
        settings->setValue(QStringLiteral("fax/converter"),
                           converter + QStringLiteral(" --outdir {outdir} {file}"));
        settings->sync();
        document = QDir(env.root()).filePath(QStringLiteral("报价单.pdf"));
        QFile pdf(document);
        pdf.open(QIODevice::WriteOnly);
        pdf.write("%PDF-1.4\n");
        MessageBox::clearShown();
    }

    // Fills the dialog and presses SEND; the question, when it comes, is answered with `answer`.
    void send(Tfaxform& form, const QString& number, const QString& file,
              std::optional<MessageBox::Answer> answer = MessageBox::Answer::Yes)
    {
        form.EditFaxNo->setText(number);
        form.EditFile->setText(file);
        if (answer)
            MessageBox::queueAnswer(*answer);
        form.SpeedButton6->click();
    }

};

} // namespace

class TestFax : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusals();
    void failingSend_data();
    void failingSend();
    void successfulSend();
    void badNumbersAreRefused_data();
    void badNumbersAreRefused();
    void programsAreFoundInPath();
    void wordFileIsConverted();
    void modesAndLook();
};

void TestFax::refusals()
{
    FaxFixture f;
    Tfaxform form(2, QStringLiteral("北京华信科技有限公司"), QStringLiteral("010-62345678"));
    f.send(form, QStringLiteral("12345"), QStringLiteral("  "), std::nullopt);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(lastMessage(), QStringLiteral("请先选取要发送的WORD或EXCEL文件。"));

    f.send(form, QStringLiteral(" "), f.document, std::nullopt);
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(lastMessage(), QStringLiteral("传真号码不能为空。"));

    // No at the question: nothing goes out.
    f.send(form, QStringLiteral("12345"), f.document, MessageBox::Answer::No);
    QCOMPARE(MessageBox::shown().size(), 3);
    const MessageBox::Shown question = MessageBox::shown().last();
    QCOMPARE(question.text, QStringLiteral("请确认发送"));
    QCOMPARE(question.caption, QStringLiteral("确认"));
    QCOMPARE(question.icon, MessageBox::Icon::Warning);
    QVERIFY(!QFile::exists(f.sendfax + QStringLiteral(".args")));

    // The back-end refuses an empty number itself too.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, FaxSender::send({QStringLiteral(" "), f.document}));
    QVERIFY(!QFile::exists(f.sendfax + QStringLiteral(".args")));
}

void TestFax::failingSend_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("said");
    QTest::newRow("sendfax fails") << "" << "报价单.pdf" << "传真发送失败：sendfax: Can not access modem";
    QTest::newRow("converter fails") << "" << "报价单.doc" << "传真发送失败：Error: source file could not be loaded";
    QTest::newRow("no sendfax") << "/nonexistent/sendfax" << "报价单.pdf" << "传真发送失败：/nonexistent/sendfax: ";
    QTest::newRow("no sendfax in PATH")
        << "orbwell-no-such-sendfax" << "报价单.pdf" << "传真发送失败：找不到程序“orbwell-no-such-sendfax”";
    QTest::newRow("no converter in PATH")
        << "orbwell-no-such-soffice --outdir {outdir} {file}" << "报价单.xlsx"
        << "传真发送失败：找不到程序“orbwell-no-such-soffice”";
}

void TestFax::failingSend()
{
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, said);
    FaxFixture f(1, 1);
    // A program for the Office file, else for sendfax.
    if (!program.isEmpty())
        Settings::open()->setValue(file.endsWith(QLatin1String(".pdf")) ? QStringLiteral("fax/sendfax")
                                                                         : QStringLiteral("fax/converter"),
                                   program);
    const QString path = QDir(f.env.root()).filePath(file);
    QFile(f.document).copy(path);
    Tfaxform form(1, QStringLiteral("华信科技"), QStringLiteral("12345"));
    f.send(form, QStringLiteral("12345"), path);
    QVERIFY2(lastMessage().startsWith(said), qPrintable(lastMessage()));
    QVERIFY(!QFile::exists(f.sendfax + QStringLiteral(".args")) || program.isEmpty());
    for (const MessageBox::Shown& shown : MessageBox::shown())
        QVERIFY(!shown.text.contains(QStringLiteral("已发送完毕。")));
    QCOMPARE(form.windowTitle(), QStringLiteral("Fax")); // the busy caption is gone
}

void TestFax::successfulSend()
{
    FaxFixture f;
    Tfaxform form(2, QStringLiteral("北京华信科技有限公司"), QStringLiteral("010-62345678"));
    f.send(form, QStringLiteral(" 12345 "), f.document);
    QCOMPARE(argumentsOf(f.sendfax), (QStringList{"-n", "-d", "12345", f.document}));
    QCOMPARE(lastMessage(),
             QStringLiteral("已发送完毕。\nrequest id is 42 (group id 42) for host localhost (1 file)"));
    QVERIFY(!QFile::exists(f.converter + QStringLiteral(".args"))); // a PDF goes as it is

    // Blanks, hyphens and brackets are how people write numbers; sendfax gets the dial string.
    f.send(form, QStringLiteral("010-6234 5678"), f.document);
    QCOMPARE(argumentsOf(f.sendfax), (QStringList{"-n", "-d", "01062345678", f.document}));
    f.send(form, QStringLiteral("+86 (10) 6234-5678,,*9#"), f.document);
    QCOMPARE(argumentsOf(f.sendfax), (QStringList{"-n", "-d", "+861062345678,,*9#", f.document}));
}

// A number from the shared database may hold anything: only a dial string goes out.
void TestFax::badNumbersAreRefused_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("line feed") << "123\n";
    QTest::newRow("mail address") << "a@b";
    QTest::newRow("an option") << "-h x";
    QTest::newRow("shell character") << "010 6234 5678;x";
    QTest::newRow("plus inside") << "10+86";
    QTest::newRow("only a plus") << "+";
    QTest::newRow("only brackets") << "( )";
}
void TestFax::badNumbersAreRefused()
{
    QFETCH(QString, number);
    FaxFixture f;
    Tfaxform form(2, QStringLiteral("北京华信科技有限公司"), number);
    QCOMPARE(form.EditFaxNo->text(), number);
    f.send(form, number, f.document, std::nullopt);
    QCOMPARE(MessageBox::shown().size(), 1); // no question before it
    QCOMPARE(lastMessage(), QStringLiteral("传真号码不正确。"));
    QVERIFY(!FaxSender::dialNumber(number));
    try {
        FaxSender::send({number, f.document});
        QFAIL("a bad number was sent");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), QStringLiteral("传真号码不正确。"));
    }
    QVERIFY(!QFile::exists(f.sendfax + QStringLiteral(".args")));
}

// Bare program names are looked up in PATH, and run from where they were found.
void TestFax::programsAreFoundInPath()
{
    FaxFixture f;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(f.env.root()) + ':' + path);
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    auto settings = Settings::open();
    settings->setValue(QStringLiteral("fax/sendfax"), QStringLiteral("sendfax"));
    settings->setValue(QStringLiteral("fax/converter"), QStringLiteral("convert --outdir {outdir} {file}"));
    settings->sync();
    const QString word = QDir(f.env.root()).filePath(QStringLiteral("报价单.docx"));
    QFile(f.document).copy(word);
    const QString report = FaxSender::send({QStringLiteral("12345"), word});
    QCOMPARE(report, QStringLiteral("request id is 42 (group id 42) for host localhost (1 file)"));
    QCOMPARE(argumentsOf(f.converter).value(2), word);
    QCOMPARE(argumentsOf(f.sendfax).value(2), QStringLiteral("12345"));
}

void TestFax::wordFileIsConverted()
{
    FaxFixture f;
    const QString word = QDir(f.env.root()).filePath(QStringLiteral("报价单.doc"));
    QFile(f.document).copy(word);
    Tfaxform form(3, QStringLiteral("华信科技"), QStringLiteral("12345"));
    f.send(form, QStringLiteral("12345"), word);
    const QStringList converted = argumentsOf(f.converter);
    QCOMPARE(converted.size(), 3);
    QCOMPARE(converted.at(0), QStringLiteral("--outdir"));
    QCOMPARE(converted.at(2), word);
    const QStringList sent = argumentsOf(f.sendfax);
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(3), QDir(converted.at(1)).filePath(QStringLiteral("报价单.pdf")));
    QVERIFY(!QDir(converted.at(1)).exists()); // the converted copy is gone again
    QVERIFY(lastMessage().startsWith(QStringLiteral("已发送完毕。")));
}

void TestFax::modesAndLook()
{
    TestEnvironment env; // the fax back-end in test mode: nothing goes out
    // The order window and the lead platform hand over their texts untrimmed.
    Tfaxform order(3, QStringLiteral("  华信科技 "), QStringLiteral(" 010-62345678 "));
    QCOMPARE(order.windowTitle(), QStringLiteral("Fax"));
    QCOMPARE(order.tag(), 3);
    QCOMPARE(order.LabelCustomer->text(), QStringLiteral("华信科技"));
    QCOMPARE(order.EditFaxNo->text(), QStringLiteral("010-62345678"));

    // "..." puts the chosen file into 文件; a cancelled choice leaves it.
    FileDialog::queueFileName(QStringLiteral("/tmp/报价单.xls"));
    order.SpeedButton1->click();
    QCOMPARE(order.EditFile->text(), QStringLiteral("/tmp/报价单.xls"));
    FileDialog::queueFileName({});
    order.SpeedButton1->click();
    QCOMPARE(order.EditFile->text(), QStringLiteral("/tmp/报价单.xls"));

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    order.SpeedButton6->click();
    QCOMPARE(FaxSender::sent().size(), 1);
    QCOMPARE(FaxSender::sent().first().number, QStringLiteral("01062345678")); // as dialled
    QCOMPARE(FaxSender::sent().first().file, QStringLiteral("/tmp/报价单.xls"));

    Tfaxform platform(2, QStringLiteral("北京华信科技有限公司"), QStringLiteral("010-62345678"));
    platform.EditFile->setText(QStringLiteral("/home/zhang/报价单.doc"));
    platform.show();
    QTest::qWait(50);
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("faxform.png"));
    QVERIFY(platform.grab().save(path));
}

ORB_TEST(TestFax)
} // namespace tst_fax
#include "tst_fax.moc"
