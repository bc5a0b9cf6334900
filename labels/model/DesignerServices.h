#pragma once
// The label designer's program-wide services and tables, filled at start-up
// in a fixed order (InitApplication, then LoadMainWindowData when the main
// window loads) and read by every window and label data routine: folders,
// settings, the daily log "<program folder>/log/TGS2015_<date>.log", the
// error reporter titled "Tagcraft 2015", the language and main databases,
// the texts of "Tagcraft.EXE", the scale-model table, the two drop-down
// lists, the font list, the field list and the scale text coding.
#include "common/DailyLog.h"
#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/FontList.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "common/ScaleTextCodec.h"
#include "labels/model/DriverResult.h"
#include "labels/model/FieldList.h"
#include "labels/model/LabelContext.h"
#include "labels/model/PopupMessage.h"
#include "labels/model/ScaleModels.h"
#include "labels/model/ScaleText.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace zd::tagcraft {

class DesignerServices {
public:
    static constexpr const char* kProgram = "Tagcraft";         // file name; "Tagcraft.EXE" rows
    static constexpr const char* kErrorTitle = "Tagcraft 2015"; // the error source between reports
    static constexpr const char* kLogPrefix = "TGS2015";
    static constexpr int kIniBuffer = 255;

    struct Folders {
        QString program;  // the program's own folder
        QString root;     // its parent; a folder without one is its own root
        QString settings; // root + "Zoltdesk.INI"
        QString log;      // program + "log"
        static Folders fromProgramFolder(const QString& programFolder);
    };

    // programFolder: the folder of the program (the root's "bin").
    explicit DesignerServices(const QString& programFolder);
    ~DesignerServices();
    DesignerServices(const DesignerServices&) = delete;
    DesignerServices& operator=(const DesignerServices&) = delete;

    // --- start-up, in this order; each false ends the program without a window
    // Settings, log folder, databases, scale models, drop-down lists.
    bool InitApplication();
    bool OpenDatabases();
    bool LoadScaleModels();
    bool LoadComboTexts();
    // What the main window's load adds: the code page tables and converter,
    // the font list and the field list (false when the field list cannot be
    // read: no document can be made without it).
    bool LoadMainWindowData();
    bool LoadFieldList();
    void CloseDatabases();

    // --- settings and folders
    const Folders& folders() const { return m_folders; }
    const MainSettings& settings() const { return m_settings; }
    // "English", "Chinese" or "Other": the language column and the field list's name.
    const QString& language() const { return m_settings.language; }
    int systemLanguageId() const { return m_settings.systemLanguageId; }

    // --- the shared services with this program's parameters
    QString GetLangString(const QString& form, const QString& key) const;
    // One value as stored, at most length - 1 characters; empty when the
    // key or the file is missing.
    static QString GetFromINI(const QString& section, const QString& key, const QString& file, int length = kIniBuffer);
    // Logs "QueryZoltDB " + the statement (values shown), runs it with its
    // values bound; a failure is reported and gives nothing.
    std::optional<db::Recordset> QueryZoltDB(const QString& sql, const QVariantList& params = {});
    void Do_Log(const QString& text) const { m_log.Do_Log(text); }
    // Logs and shows the description under the current error source, then
    // sets the source back to "Tagcraft 2015".
    void ShowError(const QString& description) { m_reporter.ShowError(description); }
    ErrorReporter& reporter() { return m_reporter; }
    // The texts of "Tagcraft.EXE", for the windows' translation; none before
    // InitApplication.
    const LanguageTexts* texts() const { return m_texts.get(); }
    const DailyLog& log() const { return m_log; }
    DbConnections& connections() { return m_connections; }

    // --- tables
    const ScaleModels& models() const { return m_models; }
    const QStringList& printStatuses() const { return m_printStatuses; }
    const QStringList& logoSizes() const { return m_logoSizes; }
    const FontList& fonts() const { return m_fonts; }
    const FieldList& fieldList() const { return m_fieldList; }
    const ScaleTextCodec& codec() const { return m_codec; }
    const ScaleText& scaleText() const { return m_scaleText; }
    // What the documents refer to.
    LabelContext context();

    // --- the exchange with the scales
    // The model index of the scale's SC_MODEL_ID; 0 when the scale is not
    // in SCALE or its model not in the table.
    int GetScaleModelIndex(const QString& address);
    int GetModelIndexByName(const QString& name) const { return m_models.GetModelIndexByName(name); }
    int GetModelIndexById(int id) const { return m_models.GetModelIndexById(id); }
    // The failures of the last driver run from "result" of the program
    // folder, one line per failing scale of askedScales or of the file:
    // address padded to 16 characters, ":", the text "msgTCPDriver" + code
    // (form "Global") or, for a scale the file does not name,
    // "msgNoDriverResult", and CR LF. Empty only when every asked scale
    // reported 0. A missing or unreadable file and lines of fewer than three
    // fields are reported.
    QString ReadDriverResult(const QStringList& askedScales);
    // The outcome of every scale of that "result" (DriverResult::Outcomes).
    // reportMissing: a missing or unreadable file is reported; a run that
    // was ended may have left none.
    std::vector<DriverOutcome> ReadDriverOutcomes(const QStringList& askedScales, bool reportMissing = true);
    QString resultPath() const;
    // The popup of the main window for a message.
    static PopupLayout ShowPopupMessage(const QString& message, const QString& title, int kind, int mainLeft,
                                        int mainTop, int mainWidth, int mainHeight, int screenWidth,
                                        int screenHeight)
    {
        return PopupMessage::ShowPopupMessage(message, title, kind, mainLeft, mainTop, mainWidth, mainHeight,
                                              screenWidth, screenHeight);
    }
    // The path of a picture under the program folder ("Icon\info.bmp");
    // empty when the file is missing.
    QString LoadBitmapFile(const QString& name) const;

private:
    Folders m_folders;
    MainSettings m_settings;
    DailyLog m_log;
    ErrorReporter m_reporter;
    DbConnections m_connections;
    std::unique_ptr<LanguageTexts> m_texts;
    ScaleModels m_models;
    QStringList m_printStatuses;
    QStringList m_logoSizes;
    FontList m_fonts;
    FieldList m_fieldList;
    ScaleTextCodec m_codec;
    ScaleText m_scaleText;
};

} // namespace zd::tagcraft
