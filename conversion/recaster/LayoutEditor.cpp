#include "conversion/recaster/LayoutEditor.h"

#include "conversion/recaster/DataFileNames.h"
#include "conversion/recaster/RecasterSession.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace zd::recaster {
namespace {
const QString kForm = QStringLiteral("frmMain");

// The system's reason why the file cannot be read; empty when it can.
QString unreadable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}
} // namespace

LayoutEditor::LayoutEditor(RecasterSession& session) : m_session(session) {}

QString LayoutEditor::message(const char* key) const
{
    return m_session.text(kForm, QString::fromLatin1(key));
}

void LayoutEditor::load(QStringList* problems)
{
    m_options = ConvertOptions::read(m_session.convertIniPath(), m_session.mainIniPath(),
                                     [problems](const QString&, const QString& description) {
                                         *problems << description;
                                     });
    // Without the main database there is no layout to list; the session
    // has said why.
    if (!m_session.main().isOpen())
        return;
    m_columns = LayoutColumns::load(m_session.main(), m_session.descriptorPath(), problems);
    if (auto rows = Delimiters::ReadDivFlagFromDB(m_session.main()))
        m_delimiters = std::move(*rows);
    else
        *problems << QStringLiteral("CONVERT_DIV_FLAG: ") + m_session.main().lastError();
}

QStringList LayoutEditor::columnCaptions(QStringList* missing) const
{
    QStringList captions;
    for (const ListColumn& c : m_columns.shown()) {
        if (const std::optional<QString> text = m_session.texts().find(QStringLiteral("Global"), c.column)) {
            captions << *text;
        } else {
            *missing << QStringLiteral("Global.") + c.column;
            captions << c.column;
        }
    }
    return captions;
}

std::optional<db::Recordset> LayoutEditor::FillItemList(bool usedOnly)
{
    auto rows = m_columns.FillItemList(m_session.main(), usedOnly);
    if (!rows)
        m_session.report(QStringLiteral("FillItemList"), m_session.main().lastError());
    return rows;
}

bool LayoutEditor::EditItemSet(qint64 id)
{
    QString error;
    const std::optional<LayoutItem> item = LayoutItems(m_session.main()).EditItemSet(id, &error);
    if (!item) {
        m_session.report(QStringLiteral("EditItemSet"),
                         error.isEmpty() ? message("msgItemGone").arg(id) : error);
        return false;
    }
    m_current = *item;
    return true;
}

LayoutEditor::Outcome LayoutEditor::save(const OptionsInput& options, const ItemInput& input, bool* itemSaved)
{
    *itemSaved = false;
    // Every check before the first write, so that a refused value leaves
    // the settings and the table as they were.
    std::optional<LayoutItem> item;
    if (m_current.opened()) {
        QString refused;
        item = LayoutItems::prepare(m_current, input, &refused);
        if (!item) {
            // The field's own label names it in the message.
            const char* labelKey = refused == u"DivisionFlag"    ? "lblDivisionFlag"
                                   : refused == u"FixedPosValue" ? "lblFixedPosValue"
                                                                 : "lblFixedItemLen";
            QString label = message(labelKey);
            label.remove(u'&');   // the access key's mark
            while (label.endsWith(u':') || label.endsWith(u' '))
                label.chop(1);
            const QString text = refused == u"DivisionFlag"    ? input.DivisionFlag
                                 : refused == u"FixedPosValue" ? input.FixedPosValue
                                                               : input.FixedPosLen;
            m_session.report(QStringLiteral("SaveItemToDB"), message("msgNotWholeNumber").arg(label, text));
            return Outcome::Refused;
        }
    }

    // The delimiter of the chosen entry, by its ID; without it neither the
    // delimiter nor the first line is written, and the user is told so.
    ConvertOptions values = options.values;
    bool withDelimiter = false;
    if (options.delimiterId) {
        QString error;
        if (std::optional<QString> flag = Delimiters::flagOf(m_session.main(), *options.delimiterId, &error)) {
            values.DivisionFlag = *flag;
            withDelimiter = true;
        } else if (!error.isEmpty()) {
            m_session.report(QStringLiteral("SaveGlobelSetToINI"), error);
            return Outcome::Failed;
        }
    }
    if (!withDelimiter)
        m_session.report(QStringLiteral("SaveGlobelSetToINI"), message("msgNoDelimiter"));

    QString error;
    if (!values.write(m_session.convertIniPath(), withDelimiter, &error)) {
        m_session.report(QStringLiteral("SaveGlobelSetToINI"), message("msgSettingsNotSaved").arg(error));
        return Outcome::Failed;
    }
    m_options = values;
    if (!item)
        return Outcome::Done;
    if (!LayoutItems(m_session.main()).SaveItemToDB(*item, &error)) {
        m_session.report(QStringLiteral("SaveItemToDB"), error);
        return Outcome::Failed;
    }
    m_current = *item;
    *itemSaved = true;
    return Outcome::Done;
}

bool LayoutEditor::resetPositions()
{
    QString error;
    if (LayoutItems(m_session.main()).resetPositions(&error))
        return true;
    m_session.report(QStringLiteral("cmdLoadDefault"), error);
    return false;
}

LayoutEditor::ImportOutcome LayoutEditor::import(ImportKind kind, const OptionsInput& options, const ItemInput& item,
                                                 const std::function<QString()>& chooseFile,
                                                 const ConverterFactory& converter, bool* itemSaved)
{
    const QString source = kind == ImportKind::FullData ? QStringLiteral("cmdFullRecasterToDB")
                                                        : QStringLiteral("cmdUpdateRecasterToDB");
    if (save(options, item, itemSaved) != Outcome::Done)
        return ImportOutcome::NotSaved;
    std::unique_ptr<HostFileConverter> convert = converter ? converter() : nullptr;
    if (!convert) {
        m_session.report(source, message("msgNoLibrary"));
        return ImportOutcome::Failed;
    }
    const DataFileNames names = DataFileNames::read(m_session.convertIniPath());
    QString file = (kind == ImportKind::FullData ? names.FullDataFileName : names.UpdateDataFileName).trimmed();
    if (file.isEmpty() && chooseFile)
        file = chooseFile().trimmed();
    if (file.isEmpty())
        return ImportOutcome::NoFile;
    // The library's own report of what failed and what that means for the
    // import are one box.
    ErrorReporter::OneBox failures(message("msgNothingImported"));
    if (!convert->ConvertTXTfile(ConvertCall::forImport(kind, file))) {
        // The library passes over a file it cannot read without a word (the
        // background task relies on that); here the user asked for it.
        if (const QString why = unreadable(file); !why.isEmpty())
            m_session.reporter().reportFailure(source, message("msgHostFileUnreadable").arg(file), why);
        else if (!failures.failed())
            m_session.report(source, message("msgImportFailed").arg(file));
        return ImportOutcome::Failed;
    }
    // The import ran to its end: what it says of the lines it left out
    // says what was imported too.
    failures.setConsequence(QString());
    return ImportOutcome::Imported;
}

} // namespace zd::recaster
