#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;

namespace orb {

// Where one marquee label starts, when it wraps and where a click parks it.
struct MarqueeLane {
    QString label;      // objectName of the label (Label261 …)
    QString column;     // powerwords column its line comes from
    int start;          // left edge set when its module opens
    int wrapBelow;      // a left edge below this wraps …
    int wrapTo;         // … to this
    int park;           // left edge after a click stops the marquee
};

// The eight marquee labels of the module panels, in the order of the table they come from.
const QList<MarqueeLane>& marqueeLanes();
const MarqueeLane* marqueeLane(const QString& labelName);

// One tick for one label: 10 pixels to the left, wrapping once past the lane's edge.
int marqueeStep(int left, const MarqueeLane& lane);

// The motivation lines that move across the consoles and platforms. One timer (Timer1, 300 ms)
// drives every label; a click on any label stops or restarts them all, a double click hides one.
class Marquee : public QObject {
    Q_OBJECT
public:
    static constexpr int interval = 300;
    // What a label reads before its module has given it the rep's line.
    static QString defaultLine();

    explicit Marquee(QObject* parent = nullptr);
    ~Marquee() override;

    // Takes a label of a module panel; its objectName picks its lane. Unknown names are refused.
    bool addLabel(QLabel* label);
    QLabel* label(const QString& labelName) const;

    // A module with a motivation line has opened: its label shows the line at its start position
    // and the marquee runs. The texts come from the caller (the rep's powerwords row).
    void openLine(const QString& labelName, const QString& text);

    QTimer* Timer1() const { return timer_; }
    bool running() const;

    // Timer1's tick: every label moves, shown or not.
    void Timer1Timer();
    void labelClick(QLabel* label);
    void labelDblClick(QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QLabel> label;
        const MarqueeLane* lane;
    };
    const Entry* find(const QLabel* label) const;

    QTimer* timer_;
    QList<Entry> entries_;
    // Qt follows a double click with one more release; it must not toggle the timer again.
    QLabel* releaseAfterDoubleClick_ = nullptr;
};

} // namespace orb
