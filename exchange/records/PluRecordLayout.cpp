/*
 * Reads a root's descriptors, sets the code pages, then builds the codec on the text codec and the
 * field check on both, in that order because each refers to what was made before it.
 */
#include "exchange/records/PluRecordLayout.h"

#include "common/ScaleTextCodec.h"
#include "exchange/records/PluDescriptors.h"

namespace zd::records {

struct PluRecordLayout::Parts {
    PluDescriptors descriptors;
    ScaleTextCodec text;
    std::unique_ptr<FieldCodec> codec;
};

PluRecordLayout::PluRecordLayout() : m_parts(std::make_unique<Parts>()) {}
PluRecordLayout::~PluRecordLayout() = default;

std::optional<RecordError> PluRecordLayout::load(const QString& rootDir, int setLanguageCodepage,
                                                 int langeCodepageToConvert, const CodecSettings& settings)
{
    // Dropped first, since it refers to the descriptors about to be read again and the codec about
    // to be replaced; after a failed read loaded() is therefore false.
    m_check.reset();
    if (auto error = m_parts->descriptors.read(rootDir))
        return error;
    m_parts->text.SetCodePageTables(setLanguageCodepage, langeCodepageToConvert);
    m_parts->codec = std::make_unique<FieldCodec>(m_parts->text, settings);
    m_check = std::make_unique<PluFieldCheck>(m_parts->descriptors.desc, *m_parts->codec);
    return std::nullopt;
}

const KVZDescTable& PluRecordLayout::descriptor() const { return m_parts->descriptors.desc; }
PluDescriptors& PluRecordLayout::descriptors() { return m_parts->descriptors; }
const FieldCodec& PluRecordLayout::codec() const { return *m_parts->codec; }

} // namespace zd::records
