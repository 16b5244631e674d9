#pragma once

#include "core/mainwindow/PageArea.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTabWidget;
class QToolButton;

namespace orb {

// What moving the mouse over a part of a module panel does to the team pop-ups of the menu band.
enum class HoverCloses { Nothing, AllPopups, PipelinePopup };

// One module panel of the main window's client area.
struct PanelSpec {
    QString name;          // objectName: ScrollBox13 …
    QString title;         // the title label's text
    QString closeButton;   // objectName of its close button; empty when it has none
    QString picture;       // objectName of its title picture
    QString marqueeLabel;  // its motivation line's label; empty when it has none
    QString marqueePanel;  // the strip the line moves in
    HoverCloses overTitle = HoverCloses::Nothing;
    HoverCloses overPicture = HoverCloses::Nothing;
    HoverCloses overPanel = HoverCloses::Nothing;
};

// Every module panel (the login panel and the start page are built apart).
const QList<PanelSpec>& mainPanelSpecs();
const PanelSpec* findPanelSpec(const QString& name);

// A module panel: a header with its title picture, title, motivation line and close button, and
// a body that the module fills. The module also hands its team-only controls, its analysis
// grouping list and its page control to the panel, so that the openers can set them.
class MainPanel : public QWidget {
    Q_OBJECT
public:
    explicit MainPanel(const PanelSpec& panelDef, QWidget* parent = nullptr);
    ~MainPanel() override;

    const PanelSpec& panelDef() const { return spec_; }
    QWidget* header() const { return header_; }
    QWidget* body() const { return body_; }
    QLabel* titlePicture() const { return picture_; }
    QLabel* titleLabel() const { return title_; }
    QToolButton* closeButton() const { return close_; }
    QWidget* marqueePanel() const { return marqueePanel_; }
    QLabel* marqueeLabel() const { return marquee_; }

    // Rep filters and other controls that only the team view shows.
    void addTeamOnly(QWidget* control);
    QList<QWidget*> teamOnly() const;
    void setTeamView(bool team);

    void setAnalysisBox(QComboBox* box) { analysisBox_ = box; }
    QComboBox* analysisBox() const { return analysisBox_; }
    void setPageControl(QTabWidget* pages) { pageControl_ = pages; }
    QTabWidget* pageControl() const { return pageControl_; }
    // Where the modules' pages go when they lie on top of one another; none: the body.
    void setPageArea(PageArea* area) { pageArea_ = area; }
    PageArea* pageArea() const { return pageArea_; }

Q_SIGNALS:
    void closeClicked();

private:
    PanelSpec spec_;
    QWidget* header_;
    QWidget* body_;
    QLabel* picture_;
    QLabel* title_;
    QToolButton* close_ = nullptr;
    QWidget* marqueePanel_ = nullptr;
    QLabel* marquee_ = nullptr;
    QList<QPointer<QWidget>> teamOnly_;
    QPointer<QComboBox> analysisBox_;
    QPointer<QTabWidget> pageControl_;
    QPointer<PageArea> pageArea_;
};

} // namespace orb
