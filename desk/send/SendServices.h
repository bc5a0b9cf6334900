#pragma once
// What the sending commands work with: the main program's database
// connections (their QueryZoltDB reports failing statements), its daily log,
// the data-exchange object, the scale picker and the questions.
#include <QString>

namespace zd {
class DailyLog;
class DbConnections;
}

namespace zd::kitlib {
class ScaleListBuilder;
class ScalePicker;
}

namespace zd::desk {

class ExchangeLink;
class SendQuestions;

struct SendServices {
    DbConnections& connections;
    const DailyLog& log;
    ExchangeLink& link;
    kitlib::ScalePicker& picker;
    SendQuestions& questions;
    // The PLU number and main-group columns: entries 0 and 7 of the PLU
    // field table.
    QString pluNoColumn = QStringLiteral("PLU_No");
    QString pluMgColumn = QStringLiteral("PLU_MG");

    // Hands a PLU list to both PLU writes, the older scale model's first; a
    // list without scales goes nowhere. True when it was handed on.
    bool WritePLUs(const kitlib::ScaleListBuilder& list) const;
};

} // namespace zd::desk
