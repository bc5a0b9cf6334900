#pragma once
// The language text editor's program-wide values: the language database
// (the users database is never opened: nothing here needs it), the page
// size, the page list's columns from "LANGUAGE_LIST_FILE.dsc", and the daily
// log "<program folder>/log/ZoltLang_<date>.log" that receives every query.
#include "common/DailyLog.h"
#include "common/ListColumns.h"
#include "common/ToolSession.h"

#include <QVariantList>

#include <optional>

namespace zd::tongue {

class ZolttongueSession : public ToolSession {
public:
    static constexpr const char* kProgram = "Zolttongue";
    static constexpr const char* kInstanceLock = "Zolttongue.lock";
    // The title of its error boxes.
    static constexpr const char* kTitle = "Language Tool";
    static constexpr const char* kDescriptor = "LANGUAGE_LIST_FILE.dsc";
    static constexpr const char* kTable = "tbl_LANGUAGE";

    ZolttongueSession();

    // Opens the language database, reads [Setting] LangPageSize and the list
    // descriptor. Each thing that fails is one line of *problems; the rest
    // still loads.
    void open(QStringList* problems);

    // Rows per page: LangPageSize, or 50 when it is missing, not a number or
    // below 1.
    int pageSize() const { return m_pageSize; }
    static int pageSizeFrom(const QString& setting);
    const ListColumns& columns() const { return m_columns; }
    QString descriptorPath() const;
    const DailyLog& log() const { return m_log; }

    // QueryLangDB: logs "QueryLangDB " and the statement with its values,
    // then runs it; a failure is reported under that text and gives nullopt.
    std::optional<db::Recordset> QueryLangDB(const QString& sql, const QVariantList& params = {});

private:
    DailyLog m_log;
    int m_pageSize = 50;
    ListColumns m_columns;
};

} // namespace zd::tongue
