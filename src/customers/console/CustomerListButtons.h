#pragma once

#include "platform/report/ListReport.h"

#include <QObject>

class QToolButton;

namespace orb {

class AppContext;
class CustomerConsole;
class Dataset;
class PersonsTab;

// 列表打印 and 列表导出EXCEL of the customer console: over the customer list on tab 客户档案, over
// the contact-person list on tab 联系人, shown by the print and export rights and checked again
// when pressed.
class CustomerListButtons : public QObject {
    Q_OBJECT
public:
    CustomerListButtons(CustomerConsole& console, PersonsTab& persons, AppContext& context);

    void BitBtn_custprintClick();
    void BitBtn_custexcelClick();
    void BitBtn_personprintClick();
    void BitBtn_personexcelClick();

    QToolButton* BitBtn_custprint = nullptr;
    QToolButton* BitBtn_custexcel = nullptr;
    QToolButton* BitBtn_personprint = nullptr;
    QToolButton* BitBtn_personexcel = nullptr;

private:
    void printList(const char* right, const ListDefinition& list, Dataset& rows);
    void exportList(const char* right, const QList<ListColumn>& columns, Dataset& rows);

    CustomerConsole& console_;
    AppContext& context_;
};

// Puts the buttons on the two tabs and registers their rights.
CustomerListButtons* installCustomerListButtons(CustomerConsole& console, PersonsTab& persons,
                                                AppContext& context);

} // namespace orb
