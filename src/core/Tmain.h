#pragma once

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class TDataModule1;
class TDataModule2;

// The main window: the menu band, the left strip and the client area in which every module is a
// page of its own.
class Tmain : public QMainWindow {
    Q_OBJECT
public:
    Tmain(TDataModule1& dataModule1, TDataModule2& dataModule2, QWidget* parent = nullptr);
    ~Tmain() override;

    static QString title();

    // Brings a module page to the front of the client area.
    void showPanel(QWidget* panel);
    QWidget* panelInFront() const;

    // Frame
    QWidget* Panel_zelvo = nullptr;
    QWidget* Panel_menu = nullptr;
    QStackedWidget* Panel_main = nullptr;

    // Login panel
    QWidget* ScrollBox27 = nullptr;
    QLineEdit* Edit10 = nullptr;        // user name
    QLineEdit* Edit26 = nullptr;        // password
    QPushButton* SpeedButton100 = nullptr;
    QLineEdit* Edit25 = nullptr;        // current rep, never seen
    QLineEdit* Edit123 = nullptr;       // first group level, never seen
    QLineEdit* Edit124 = nullptr;       // second group level, never seen

private:
    void buildLoginPanel();
    void FormCreate();

    TDataModule1& dataModule1_;
    TDataModule2& dataModule2_;
};
