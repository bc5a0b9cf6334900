#include "conversion/morph/ImportPointer.h"

#include "conversion/morph/ConvertContext.h"
#include "conversion/morph/PluImport.h"
#include "conversion/morph/ResumePointer.h"

namespace zd::morph {
namespace {

const QString kSource = QStringLiteral("ConvertTXTfile");

} // namespace

ImportPointer::ImportPointer(ConvertContext& context, const ImportArgs& args)
    : m_context(context), m_background(context.background()), m_updateFile(!args.fullData),
      m_deleteSource(args.deleteSource)
{
}

bool ImportPointer::settleKept()
{
    if (!m_background)
        return true;
    ConvertContext& c = m_context;
    const std::optional<QString> failure = ResumePointer::Settle(c.mainDb(), c.ConvertIniPath());
    if (!failure)
        return true;
    c.ShowError(kSource, QStringLiteral("The resume pointer of the last import cannot be written to %1 (%2); "
                                        "nothing was imported.")
                             .arg(c.ConvertIniPath(), *failure));
    return false;
}

void ImportPointer::placeReading(const ImportKeys& keys, HostPluFile::Options& read) const
{
    read.usePointer = m_background && keys.FileLineFlagUsed;
    read.pointer = m_background && m_updateFile ? keys.FileLineFlag : 0;
    // An update file may still be growing: its last line without CR LF waits.
    read.leaveIncompleteLast = m_background && m_updateFile && !m_deleteSource;
}

QString ImportPointer::whenRefused() const
{
    return m_background && m_updateFile ? QStringLiteral("; its resume pointer stays") : QString();
}

bool ImportPointer::keepWithRows(db::Database& db, qint32 pointer)
{
    if (!m_background)
        return true;
    QString error;
    if (ResumePointer::Keep(db, pointer, &error))
        return true;
    m_context.ShowError(kSource, QStringLiteral("The resume pointer cannot be kept with the rows: %1. Nothing of this "
                                                "import was written.")
                                     .arg(error));
    return false;
}

void ImportPointer::settleAfterCommit()
{
    if (!m_background)
        return;
    ConvertContext& c = m_context;
    if (const std::optional<QString> failure = ResumePointer::Settle(c.mainDb(), c.ConvertIniPath()))
        c.ShowError(kSource, QStringLiteral("The resume pointer cannot be written to %1 (%2); the next import "
                                            "writes it first.")
                                 .arg(c.ConvertIniPath(), *failure));
}

} // namespace zd::morph
