#pragma once
// Reading one kind of report data from the scales into the database, or
// deleting it on the scales (a reset of their totals): the user picks the
// scales, the picked addresses become a scale list, and the data-exchange
// method of the operation and kind runs once for all of them with its own
// result window. The commands confirm a reset before they come here.
//
// Kinds: 0 PLU totals, 1 main-group totals, 2 department totals, 3 clerk
// log, 4 real-time receipt details, 5 real-time receipt totals, 6 PLU
// transactions.
#include <QString>
#include <QStringList>

namespace zd::kitlib {
class ScalePicker;
}

namespace zd::report {

class TotalsExchange {
public:
    enum Operation { Read = 0, Reset = 1 };
    static constexpr int kKinds = 7;

    // What the operation asks of the data-exchange object: one of its
    // methods by name, with the scale list.
    class Link {
    public:
        virtual ~Link() = default;
        virtual void Run(const QString& method, const QString& scaleList) = 0;
    };

    // The method of the operation and kind; empty for any other pair.
    static QString MethodName(int operation, int kind);

    // One line "address,port" per dotted IPv4 address in the given order
    // (port 2000 plus the address's last number), lines joined by CR LF with
    // none after the last; other texts are left out.
    static QString ScaleListOf(const QStringList& addresses);

    // Lets the user pick among every scale in use (all marked at first) and
    // runs the method on them. Nothing runs after a cancel, without a
    // usable address, or for an operation or kind without a method.
    // Returns true when the method ran.
    static bool RecvResetTotalFileFromScale(int operation, int kind, kitlib::ScalePicker& picker, Link& link);
};

// The data-exchange class KVZTCP, one object per operation.
class KvzTotalsLink : public TotalsExchange::Link {
public:
    void Run(const QString& method, const QString& scaleList) override;
    // Whether Run knows the method.
    static bool Knows(const QString& method);
};

} // namespace zd::report
