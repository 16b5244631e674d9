#pragma once

#include <QString>

namespace orb {

// The key man's numbers as the customer record holds them.
struct KeymanPhones {
    QString tel;
    QString fax;
    QString mobile; // add1
    QString email;
    QString keytitle;
};

// What the contact-person detail dialog needs of the customer detail window that opened it: the
// key man as the window shows him at the moment of the save, and a way to show the numbers that
// the key-man link wrote into the customer.
class CustomerDetailSink {
public:
    virtual ~CustomerDetailSink() = default;
    // 负责人 as the window shows it now.
    virtual QString shownKeyman() const = 0;
    // Puts the numbers into the window's 电话, 传真, 手机, e-mail and 职务.
    virtual void showKeymanPhones(const KeymanPhones& phones) = 0;
};

} // namespace orb
