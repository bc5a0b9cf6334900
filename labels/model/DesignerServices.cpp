/*
 * Sets up the program's folders, log, error reporter and database connections in one object, fills
 * its tables in stages and hands them to label code. InitApplication has to run before
 * LoadMainWindowData, which uses the settings it reads and the database connections it opens. Text
 * lookups go through one language table and SQL through the shared connections. After a driver run
 * the result file is parsed, matched against the asked scales and turned into failure lines.
 */
#include "labels/model/DesignerServices.h"

#include "common/ErrorTexts.h"
#include "common/FileHelpers.h"
#include "common/IniValues.h"
#include "labels/model/DriverResult.h"
#include "labels/model/TextFiles.h"
#include "labels/model/TextLists.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace zd::tagcraft {
DesignerServices::Folders DesignerServices::Folders::fromProgramFolder(const QString& programFolder)
{
    Folders f;
    // cleanPath drops a trailing slash; with one left on, the cut at the last slash would give the
    // program folder itself as root.
    f.program = QDir::cleanPath(FileHelpers::slashes(programFolder));
    const qsizetype slash = f.program.lastIndexOf(u'/');
    // "/opt/zd/bin" has its last slash at 7, so the root is "/opt/zd". "/bin" has it at 0 and gets
    // "/", because left(0) would be empty. "bin" has none and is its own root.
    if (f.program == QLatin1String("/") || slash < 0)
        f.root = f.program;
    else
        f.root = slash == 0 ? QStringLiteral("/") : f.program.left(slash);
    f.settings = paths::join(f.root, QString::fromLatin1(paths::kMainIni));
    f.log = paths::join(f.program, QString::fromLatin1(paths::kLogDir));
    return f;
}

// Members are built in the order the class declares them, and this list depends on it: the log
// needs the folders, the reporter the log, the connections both, and the scale text the codec.
// Moving a declaration can hand an unbuilt member to a constructor.
DesignerServices::DesignerServices(const QString& programFolder)
    : m_folders(Folders::fromProgramFolder(programFolder)),
      m_log(m_folders.log, QString::fromLatin1(kLogPrefix)),
      m_reporter(ErrorReporter::Options{m_log, QString::fromLatin1(kErrorTitle), true, QString::fromLatin1(kProgram)}),
      m_connections(m_reporter, &m_log),
      m_scaleText(m_codec, &m_reporter)
{
}

DesignerServices::~DesignerServices()
{
    CloseDatabases();
}

bool DesignerServices::InitApplication()
{
    // A missing settings file or key leaves the defaults: English texts, no
    // converter, the code page windows-1252.
    m_settings = MainSettings::read(m_folders.settings);
    m_settings.applyAnsiCodePage(m_reporter);
    // The log folder is made before the databases are opened, so that failures of the later steps
    // find it in place.
    if (!QFileInfo(m_folders.log).isDir())
        FileHelpers::MakeDir(m_folders.log, m_reporter);
    LanguageTexts::Options textOptions;
    textOptions.reportMissing = &m_reporter;
    // The language table is tied to the language connection while that is still closed; it has to
    // exist before LoadComboTexts, since GetLangString gives empty texts without it.
    m_texts = std::make_unique<LanguageTexts>(m_connections.language(),
                                              LanguageTexts::componentName(QString::fromLatin1(kProgram)),
                                              m_settings.language, textOptions);
    // The order matters: scale models and drop-down texts come from the databases, and the first
    // step that fails skips the rest.
    return OpenDatabases() && LoadScaleModels() && LoadComboTexts();
}

bool DesignerServices::OpenDatabases()
{
    const QString dbFolder = paths::join(m_folders.root, QString::fromLatin1(paths::kDatabaseDir));
    const struct {
        db::Database& db;
        const char* file;
    } steps[] = {{m_connections.language(), paths::kLanguageDb}, {m_connections.main(), paths::kMainDb}};
    // The language database is opened first. When the main one then fails, the language one stays
    // open until CloseDatabases runs, at the latest in the destructor.
    for (const auto& step : steps) {
        const QString path = paths::resolveCaseInsensitive(dbFolder, QString::fromLatin1(step.file));
        // A database that is not there is an error, never a new empty file.
        if (!QFileInfo(path).isFile()) {
            m_reporter.report(QStringLiteral("OpenDatabases"), QStringLiteral("The database %1 is missing.").arg(path));
            return false;
        }
        if (!step.db.open(path)) {
            m_reporter.report(QStringLiteral("OpenDatabases"), step.db.lastError());
            return false;
        }
    }
    // Reached only with both databases open, since the error texts are taken from the language
    // database in the language of the settings.
    ErrorTexts::installFrom(m_connections.language(), m_settings.language);
    return true;
}

bool DesignerServices::LoadScaleModels()
{
    return m_models.LoadScaleModels(m_connections);
}

bool DesignerServices::LoadComboTexts()
{
    // Each list is one language text split into its choices. The result is true even for empty
    // lists, so a missing text does not stop the start-up.
    m_printStatuses = SplitChoiceList(GetLangString(QStringLiteral("Global"), QStringLiteral("catPos_PrintStatusCombo")));
    m_logoSizes = SplitChoiceList(GetLangString(QStringLiteral("Global"), QStringLiteral("catLogoSize_SizeCombo")));
    return true;
}

bool DesignerServices::LoadMainWindowData()
{
    m_codec.SetCodePageTables(m_settings.setLanguageCodepage, m_settings.langeCodepageToConvert);
    // A font list that cannot be read has been reported; fields then name no
    // font of the list.
    m_fonts.LoadFontList(m_connections, m_folders.settings);
    // Only the field list decides the result; the outcome of the font list is deliberately not
    // tested.
    return LoadFieldList();
}

bool DesignerServices::LoadFieldList()
{
    // The file name depends on the language setting, so the settings must have been read before.
    // The lookup ignores case, which matters on file systems that tell "A" from "a".
    const QString path =
        paths::resolveCaseInsensitive(m_folders.program, FieldList::fileName(m_settings.language));
    return m_fieldList.load(path, &m_reporter);
}

void DesignerServices::CloseDatabases()
{
    m_connections.language().close();
    m_connections.main().close();
}

QString DesignerServices::GetLangString(const QString& form, const QString& key) const
{
    if (!m_texts)
        return QString();
    return m_texts->GetLangString(form, key);
}

QString DesignerServices::GetFromINI(const QString& section, const QString& key, const QString& file, int length)
{
    return IniValues::GetFromINI(section, key, file, length, IniValues::Cleaning::Raw);
}

std::optional<db::Recordset> DesignerServices::QueryZoltDB(const QString& sql, const QVariantList& params)
{
    return m_connections.QueryZoltDB(sql, params);
}

// The context points into this object's own members, so it must not be used after this object is
// gone. The two choice lists are assigned as they stand at the call, so take a context only after
// LoadComboTexts has filled them.
LabelContext DesignerServices::context()
{
    LabelContext c;
    c.fields = &m_fieldList;
    c.models = &m_models;
    c.fonts = &m_fonts.rows();
    c.logoSizes = m_logoSizes;
    c.printStatuses = m_printStatuses;
    c.scaleText = &m_scaleText;
    c.reporter = &m_reporter;
    return c;
}

int DesignerServices::GetScaleModelIndex(const QString& address)
{
    auto rs = QueryZoltDB(QStringLiteral("select SC_MODEL_ID from SCALE where SC_IP=?"), {address});
    // A failed query and an unknown address both give 0, so a caller cannot tell them apart here.
    // With several matching rows the first one counts.
    if (!rs || rs->recordCount() == 0)
        return 0;
    rs->moveFirst();
    return m_models.GetModelIndexById(static_cast<int>(rs->integer(QStringLiteral("SC_MODEL_ID"))));
}

QString DesignerServices::resultPath() const
{
    return paths::join(m_folders.program, QStringLiteral("result"));
}

std::vector<DriverOutcome> DesignerServices::ReadDriverOutcomes(const QStringList& askedScales, bool reportMissing)
{
    QString error;
    const std::optional<QStringList> lines = ReadTextLines(resultPath(), &error);
    // Stays empty when the file cannot be read, so that Outcomes then marks every asked scale as
    // not named instead of leaving it out.
    DriverResult::Parsed parsed;
    if (!lines) {
        if (reportMissing)
            m_reporter.report(QStringLiteral("ReadDriverResult"),
                              QStringLiteral("The driver left no readable result: ") + error);
    } else {
        parsed = DriverResult::Parse(lines->join(u'\n'));
        // Malformed lines are reported whatever reportMissing says; the well-formed lines beside
        // them still count.
        if (!parsed.malformed.isEmpty())
            m_reporter.report(QStringLiteral("ReadDriverResult"),
                              QStringLiteral("Lines of the driver's result without an exit code were passed over:\r\n") +
                                  parsed.malformed.join(QStringLiteral("\r\n")));
    }
    return DriverResult::Outcomes(parsed, askedScales);
}

QString DesignerServices::ReadDriverResult(const QStringList& askedScales)
{
    // Code 3, for example, looks up the key "msgTCPDriver3". A missing result file is reported
    // here, as reportMissing keeps its default.
    return DriverResult::FailureLines(
        ReadDriverOutcomes(askedScales),
        [this](int code) {
            return GetLangString(QStringLiteral("Global"), QStringLiteral("msgTCPDriver") + QString::number(code));
        },
        GetLangString(QStringLiteral("Global"), QStringLiteral("msgNoDriverResult")));
}

QString DesignerServices::LoadBitmapFile(const QString& name) const
{
    const QString path = paths::join(m_folders.program, FileHelpers::slashes(name));
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace zd::tagcraft
