#pragma once
// The task's two library objects: the background builds of the conversion
// library (ZoltmorphBGD.ZoltPLUConvert) and of the data-exchange library
// (ZoltlinkBGD.KVZTCP), made when the window loads and kept until it
// unloads.
#include "conversion/library/ZoltPLUConvert.h"
#include "exchange/link/KVZTCP.h"
#include "task/core/HostImports.h"
#include "task/core/ScaleSync.h"

namespace zd::zoltbot {

class LibraryConverter : public HostConverter {
public:
    bool ConvertTXTfile(const QString& file, bool fullData) override;
    bool ConvertTracefile(const QString& file) override;
    qint32 DelLegacyTrace() override;
    Refused LastRefused() const override;
    bool ForgetKeptPointer() override;
    bool SettleKeptPointer() override;

private:
    morph::ZoltPLUConvert m_convert;
};

class LibraryExchange : public ScaleExchange {
public:
    void SyncKVZPLU(const QString& scaleList) override;
    void SyncTraceData(const QString& scaleList) override;
    void RDFTracerabilityTran(const QString& scaleList) override;
    bool GetShellEndStatus() override;
    qint32 ExportTraceDataToCSV() override;

private:
    zoltlink::KVZTCP m_link;
};

} // namespace zd::zoltbot
