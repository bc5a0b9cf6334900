/*
 * Turns an import kind and file name into a library call, and adapts the library to the
 * HostFileConverter interface.
 */
#include "conversion/recaster/HostFileImport.h"

#include "conversion/library/ZoltPLUConvert.h"

namespace zd::recaster {

ConvertCall ConvertCall::forImport(ImportKind kind, const QString& file)
{
    ConvertCall call;
    call.I_SourceFileName = file;
    // UpdateData gives false; the other arguments keep their defaults, so the source file is not
    // deleted.
    call.bolFullDataFile = kind == ImportKind::FullData;
    return call;
}

namespace {

class LibraryConverter : public HostFileConverter {
public:
    bool ConvertTXTfile(const ConvertCall& call) override
    {
        return m_convert.ConvertTXTfile(call.I_SourceFileName, call.LinkMG, call.ShowStatForm, call.bolDeleteScrFile,
                                        call.bolFullDataFile);
    }

private:
    morph::ZoltPLUConvert m_convert;
};

} // namespace

ConverterFactory libraryConverter()
{
    // Each call creates a new converter with its own library object, so none is shared between
    // imports.
    return [] { return std::make_unique<LibraryConverter>(); };
}

} // namespace zd::recaster
