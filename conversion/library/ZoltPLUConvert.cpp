/*
 * Hands the calls of the conversion class on to the code that does the work and adds what a run
 * needs around it: the thread's context, a progress window, hooks and a database connection. The
 * two file imports check the source, pass their arguments to PluImport or TraceRun, and keep the
 * summary they get back for the Last... methods. Short database steps go through onMainDatabase
 * instead. Context, summaries and barcode table belong to the thread, so results have to be
 * fetched on the thread that ran the call, and CreateEANData finds only formats loaded on its own
 * thread.
 */
#include "conversion/library/ZoltPLUConvert.h"

#include "conversion/morph/ConversionScripts.h"
#include "conversion/morph/ConvertContext.h"
#include "conversion/morph/TextAndFonts.h"
#include "conversion/morph/ResumePointer.h"
#include "conversion/morph/frmConvertStatus.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/records/MainGroupRows.h"

#include <QApplication>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <optional>

namespace zd::morph {
namespace {

// A constant rather than #if, so that both branches of each test on it are compiled in both
// builds.
constexpr bool kBackground = ZOLTMORPH_BACKGROUND != 0;

// A call whose source is missing resets its summary as well, so that the figures of an earlier run
// are not taken for its own.
thread_local ImportSummary t_lastImport;
thread_local TraceSummary t_lastTrace;

ConvertContext& context()
{
    // The mode is set at each access because a thread's context starts in standard mode;
    // setBackground returns at once when nothing changes.
    ConvertContext& c = ConvertContext::current();
    c.setBackground(kBackground);
    return c;
}

// Runs the step on the main database: on the connection of a running
// import, or outside one on a connection of its own for the call. A step's
// failure is reported from source.
bool onMainDatabase(const QString& source, const std::function<std::optional<QString>(ConvertContext&)>& step)
{
    ConvertContext& c = context();
    // An open connection belongs to the run that opened it: it is neither reopened nor closed
    // here, as OpenDBConn(true) would first close it under that run.
    const bool ownConnection = !c.mainDb().isOpen();
    if (ownConnection) {
        // This comes before the opening because it finds the root folder that the database path is
        // built from. A failed opening has already been reported by the context, hence the bare
        // false.
        c.GetDefualtSettingValues();
        if (!c.OpenDBConn(true))
            return false;
    }
    // The step gives nullopt for success. A text means failure, even an empty one.
    const std::optional<QString> failure = step(c);
    if (failure)
        c.ShowError(source, *failure);
    // Reached after a failed step too, so a connection opened here does not stay open.
    if (ownConnection)
        c.OpenDBConn(false);
    return !failure;
}

// The standard build's progress window, when asked for and a window can be
// shown at all; the background build never shows one.
std::unique_ptr<frmConvertStatus> progressWindow(bool show)
{
    // The cast gives null both without an application object and with a plain QCoreApplication,
    // under which no widget may be created.
    if (kBackground || !show || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto window = std::make_unique<frmConvertStatus>();
    window->show();
    return window;
}

ImportArgs argsOf(const QString& source, qint16 linkMG, bool show, bool deleteSource, bool fullData)
{
    ImportArgs args;
    args.source = source;
    args.linkMG = linkMG;
    args.showStatForm = show;
    args.deleteSource = deleteSource;
    args.fullData = fullData;
    return args;
}

} // namespace

ZoltPLUConvert::ZoltPLUConvert() = default;

bool ZoltPLUConvert::ConvertTXTfile(const QString& I_SourceFileName, qint16 LinkMG, bool ShowStatForm,
                                    bool bolDeleteScrFile, bool bolFullDataFile)
{
    // A folder fails this test just as a missing path does.
    if (!QFileInfo(I_SourceFileName).isFile()) {
        t_lastImport = ImportSummary{};
        return false; // nothing else happens: no window, no log, no connection
    }
    ConvertContext& c = context();
    // The window is owned here and the hooks get a bare pointer to it, so it has to live until the
    // import has returned.
    const std::unique_ptr<frmConvertStatus> window = progressWindow(ShowStatForm);
    PluImport::Hooks hooks;
    hooks.progress = window.get();
    hooks.createPLUData = [] {
        // The exchange library of the same build: ZoltlinkBGD beside ZoltmorphBGD.
        zoltlink::KVZTCP link;
        link.CreatePLUData(QStringLiteral("UPDATE"));
    };
    if (kBackground) {
        // The folder is asked for when the hook is called, not when it is set. In the standard
        // build the hook stays empty.
        hooks.scripts = [&c](const FieldLayout& layout, int* failures,
                             const std::function<void(const QString&)>& log) {
            return ConversionScripts::load(c.ScriptFolder(), layout, log, failures);
        };
    }
    t_lastImport = PluImport::ConvertTXTfile(
        c, argsOf(I_SourceFileName, LinkMG, ShowStatForm, bolDeleteScrFile, bolFullDataFile), hooks);
    return t_lastImport.ok;
}

bool ZoltPLUConvert::ReBuildMG()
{
    return onMainDatabase(QStringLiteral("ReBuildMG()"), [](ConvertContext& c) {
        QString error;
        // Turns the bool and error text of ReBuildMG into the form onMainDatabase expects: nullopt
        // for true, the text for false.
        return records::MainGroupRows::ReBuildMG(c.mainDb(), &error) ? std::nullopt : std::optional<QString>(error);
    });
}

QString ZoltPLUConvert::FormatTextAndFonts(const QString& sTxtValue, qint16 iMaxLength, const QString& sDefaultFonts)
{
    return TextAndFonts::FormatTextAndFonts(sTxtValue, iMaxLength, sDefaultFonts);
}

qint16 ZoltPLUConvert::CheckOutDept()
{
    return 0;
}

QVariant ZoltPLUConvert::RebulidDept()
{
    return QVariant();
}

QVariant ZoltPLUConvert::AnalyseFixedData()
{
    return QVariant();
}

QVariant ZoltPLUConvert::AnalyseDivisionFlagData()
{
    return QVariant();
}

QString ZoltPLUConvert::CreateEANData(qint16 I_BarCodeFormat, const QString& I_BarCodeType, qint16 I_BarFlag,
                                      qint16 PLU_Flag1, qint16 PLU_Flag2, const QString& I_ItemCode)
{
    ConvertContext& c = context();
    QString error;
    // Works on the table in memory alone and opens no connection. A successful result is 14
    // characters long, so the empty string is free to mean failure.
    const std::optional<QString> data =
        c.barInfo().CreateEANData(I_BarCodeFormat, I_BarCodeType, I_BarFlag, PLU_Flag1, PLU_Flag2, I_ItemCode, &error);
    if (!data) {
        c.ShowError(QStringLiteral("CreateEANData()"), error);
        return QString();
    }
    return *data;
}

bool ZoltPLUConvert::ReadDBBarInfo()
{
    const bool read = onMainDatabase(QStringLiteral("ReadDBBarInfo()"), [](ConvertContext& c) {
        // The return value says nothing, being false in every case; a failed query shows only as
        // an empty table.
        c.barInfo().ReadDBBarInfo(c.mainDb());
        return std::optional<QString>();
    });
    // Without a database there are no formats.
    if (!read)
        context().barInfo().clear();
    return false;
}

bool ZoltPLUConvert::ConvertTracefile(const QString& I_SourceFileName, qint16 LinkMG, bool ShowStatForm,
                                      bool bolDeleteScrFile, bool bolFullDataFile)
{
    if (!QFileInfo(I_SourceFileName).isFile()) {
        t_lastTrace = TraceSummary{};
        return false;
    }
    ConvertContext& c = context();
    const std::unique_ptr<frmConvertStatus> window = progressWindow(ShowStatForm);
    t_lastTrace = TraceRun::ConvertTracefile(
        c, argsOf(I_SourceFileName, LinkMG, ShowStatForm, bolDeleteScrFile, bolFullDataFile), window.get());
    return t_lastTrace.ok;
}

#if ZOLTMORPH_BACKGROUND
// The return type differs between the builds under the same macro as the declaration, so the two
// places have to change together.
QVariant ZoltPLUConvert::DelLegacyTrace()
{
    return QVariant(TraceRun::DelLegacyTrace(context()));
}
#else
qint32 ZoltPLUConvert::DelLegacyTrace()
{
    return TraceRun::DelLegacyTrace(context());
}
#endif

bool ZoltPLUConvert::ForgetKeptResumePointer()
{
    return onMainDatabase(QStringLiteral("ForgetKeptResumePointer()"), [](ConvertContext& c) {
        QString error;
        return ResumePointer::Forget(c.mainDb(), &error) ? std::nullopt : std::optional<QString>(error);
    });
}

bool ZoltPLUConvert::SettleResumePointer()
{
    return onMainDatabase(QStringLiteral("SettleResumePointer()"), [](ConvertContext& c) {
        // Settle already gives its failure as an optional text, so it is passed on as it is. The
        // path is asked for inside the step, after the folders have been found.
        return ResumePointer::Settle(c.mainDb(), c.ConvertIniPath());
    });
}

ImportSummary ZoltPLUConvert::LastImport()
{
    // A default summary until this thread has run its first import.
    return t_lastImport;
}

TraceSummary ZoltPLUConvert::LastTraceImport()
{
    return t_lastTrace;
}

} // namespace zd::morph
