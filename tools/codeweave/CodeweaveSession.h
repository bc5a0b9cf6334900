#pragma once
// The barcode format editor's program-wide values: its language texts (a
// list's entries are all rows of its key, joined in text order or, asked for,
// numeric order), the main database, the settings file's remembered format,
// and the reporter of its failures.
#include "common/ToolSession.h"
#include "platform/db.h"

#include <memory>

namespace zd::codeweave {

class CodeweaveSession : public ToolSession {
public:
    static constexpr const char* kProgram = "Codeweave";
    static constexpr const char* kInstanceLock = "Codeweave.lock";

    CodeweaveSession();
    ~CodeweaveSession() override;

    // Opens the language and main databases; each failure is one line of
    // *problems.
    void open(QStringList* problems);
    void close();

    db::Database& mainDb() { return m_main; }
    // The program's texts with every row of a key joined.
    const LanguageTexts& listTexts() const { return *m_listTexts; }

    // [Codeweave] CodeweaveFileNo as a format number of 1 .. formats; 1 when
    // it is missing, not a number or out of range.
    int rememberedFormat(int formats) const;
    bool rememberFormat(int number);

private:
    db::Database m_main;
    std::unique_ptr<LanguageTexts> m_listTexts;
};

} // namespace zd::codeweave
