#pragma once

#include <QDialog>

class QLabel;

namespace orb {

// The about window: the product's title, its English name and a picture.
class Taboutform : public QDialog {
    Q_OBJECT
public:
    explicit Taboutform(QWidget* parent = nullptr);
    ~Taboutform() override;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;  // Tessaly电话销售系统 ZELVO!
    QLabel* Label2 = nullptr;  // Tessaly Orbwell System
};

} // namespace orb
