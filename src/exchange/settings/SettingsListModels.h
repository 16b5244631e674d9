#pragma once

#include "platform/db/Dataset.h"

#include <QStringList>

namespace orb {

// The list of 曲线列表: every column but the id and the owning rep is editable in place, and a
// day count takes only a whole number 0–9999 or nothing.
class CurveListModel : public Dataset {
    Q_OBJECT
public:
    CurveListModel(Database* db, QObject* parent);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static const QStringList& dayFields();
    static const QStringList& editableFields();
};

// The list of 联系常用语列表: the phrase is editable in place.
class PhraseListModel : public Dataset {
    Q_OBJECT
public:
    PhraseListModel(Database* db, QObject* parent);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

} // namespace orb
