#pragma once
// The hand-started imports of the set-up tool: which file and which
// arguments go to the conversion library's ConvertTXTfile, and the library
// itself behind a small interface, so that a test can stand in for it.
#include <QString>

#include <functional>
#include <memory>

namespace zd::recaster {

enum class ImportKind { FullData, UpdateData };

// The arguments of one ConvertTXTfile call.
struct ConvertCall {
    QString I_SourceFileName;
    qint16 LinkMG = 997;           // the library's default main group
    bool ShowStatForm = true;
    bool bolDeleteScrFile = false;
    bool bolFullDataFile = false;

    static ConvertCall forImport(ImportKind kind, const QString& file);
    bool operator==(const ConvertCall&) const = default;
};

class HostFileConverter {
public:
    virtual ~HostFileConverter() = default;
    // The library's own result: false when the file is missing or the
    // import could not run to its end.
    virtual bool ConvertTXTfile(const ConvertCall& call) = 0;
};

// Makes one converter per import; nullptr when the library cannot be used.
using ConverterFactory = std::function<std::unique_ptr<HostFileConverter>()>;

// The standard build of the conversion library.
ConverterFactory libraryConverter();

} // namespace zd::recaster
