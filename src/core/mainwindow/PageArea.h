#pragma once

#include <QWidget>

namespace orb {

// The page area of a module panel whose pages lie on top of one another (系统管理): every page
// sits at the area's top left at the area's size. A page brought to the front covers the
// others without hiding them, so a page opened before keeps its content beneath.
class PageArea : public QWidget {
    Q_OBJECT
public:
    explicit PageArea(QWidget* parent = nullptr);

    void addPage(QWidget* page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orb
