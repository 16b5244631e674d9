#pragma once

#include "platform/FlatTextList.h"

#include <QAbstractListModel>

namespace orb {

// A read-only list of plain texts for a drop-down of up to a team's every customer: the texts in
// one buffer, each made a string only when it is shown or asked for, and a box's search for a
// text (findText, the typed text) compares them where they lie.
class TextListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TextListModel(QObject* parent = nullptr);

    const FlatTextList& texts() const { return texts_; }
    void setTexts(FlatTextList texts);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    FlatTextList texts_;
};

} // namespace orb
