#pragma once
// What the sending commands work with: the main program's database
// connections (their QueryZoltDB reports failing statements), its daily log,
// the data-exchange object, the scale picker and the questions.
#include <QString>

namespace zd {
class DailyLog;
class DbConnections;
}

namespace zd::desk {

class ExchangeLink;
class ScalePicker;
class SendQuestions;

struct SendServices {
    DbConnections& connections;
    const DailyLog& log;
    ExchangeLink& link;
    ScalePicker& picker;
    SendQuestions& questions;
    // The PLU number and main-group columns: entries 0 and 7 of the PLU
    // field table.
    QString pluNoColumn = QStringLiteral("PLU_No");
    QString pluMgColumn = QStringLiteral("PLU_MG");
};

} // namespace zd::desk
