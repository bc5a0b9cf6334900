#pragma once
// The PLU list program's program-wide values: the language texts of
// "Itemlister.EXE", the main database, the code-page settings that choose the
// windows' font, and the reporter that writes its error lines into
// "PrintPLUInfo_Error<yyyy-mm-dd>.log" in the program folder.
#include "common/MainSettings.h"
#include "common/ToolSession.h"
#include "platform/db.h"

namespace zd::itemlister {

class ItemlisterSession : public ToolSession {
public:
    static constexpr const char* kProgram = "Itemlister";
    static constexpr const char* kInstanceLock = "Itemlister.lock";
    // The error source that stands after a report.
    static constexpr const char* kErrorSource = "PrintPLUInfo";

    ItemlisterSession();

    // Opens the language and main databases; each failure is one line of
    // *problems.
    void open(QStringList* problems);
    void close();

    db::Database& mainDb() { return m_main; }
    const MainSettings& settings() const { return m_settings; }

    // The error log of a day (the program folder, no separator before the date).
    static DailyLog errorLog();

private:
    db::Database m_main;
    MainSettings m_settings;
};

} // namespace zd::itemlister
