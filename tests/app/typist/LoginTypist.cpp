// A user at the keyboard, for tests that start the built program as it is: Qt loads it into the
// program at the start as a generic plugin (QT_QPA_GENERIC_PLUGINS=orbwelltypist, its folder on
// QT_PLUGIN_PATH), after the program's own libraries and without changing where their symbols
// are found. It types the user name and password that ORBWELL_TYPIST_LOGIN holds ("name:password")
// into the login panel and presses 登 陆, once, and closes every message box shown. On its standard
// output it says what the user saw: "box: <text>" (a line break as "\n"), and "logged in".

#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace orb::test::typist {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Typist : public QObject {
    Q_OBJECT

public:
    Typist()
    {
        timer_.callOnTimeout(this, &Typist::look);
        timer_.start(50);
    }

public Q_SLOTS:
    void loggedIn() { say(QStringLiteral("logged in")); }

private:
    void look()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                say(QStringLiteral("box: ") + box->text().replace(QLatin1Char('\n'), QLatin1String("\\n")));
                box->done(0);
            }
            return;
        }
        if (typed_)
            return;
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            auto* name = window->findChild<QLineEdit*>(QStringLiteral("Edit10"));
            auto* password = window->findChild<QLineEdit*>(QStringLiteral("Edit26"));
            auto* button = window->findChild<QAbstractButton*>(QStringLiteral("SpeedButton100"));
            auto* login = window->findChild<QObject*>(QStringLiteral("LoginController"));
            if (!name || !password || !button || !login || !button->isVisible())
                continue;
            typed_ = true;
            connect(login, SIGNAL(loggedIn()), this, SLOT(loggedIn()));
            const QStringList typed = qEnvironmentVariable("ORBWELL_TYPIST_LOGIN").split(QLatin1Char(':'));
            name->setText(typed.value(0));
            password->setText(typed.value(1));
            // Pressed from the event loop, not inside this look: the login's own boxes are then
            // seen and closed while it waits for them.
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
    }

    QTimer timer_;
    bool typed_ = false;
};

class TypistPlugin : public QGenericPlugin {
    Q_OBJECT
    // The interface's name as Qt's header defines it (the build's moc reads the project's headers only).
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QGenericPluginFactoryInterface" FILE "LoginTypist.json")

public:
    QObject* create(const QString&, const QString&) override { return new Typist; }
};

} // namespace orb::test::typist

#include "LoginTypist.moc"
