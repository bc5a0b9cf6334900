#pragma once
// The PLU record as one root lays it out: the root's PLU descriptors, the
// field codec under the scales' code pages and decimal places, and the
// field check over them, read and kept together for a caller that has none
// of them at hand (an import of a file, of rows read back from scales, of a
// host file). The check and the codec refer to the descriptors and the text
// codec held here, so the four live and go as one.
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"
#include "exchange/records/PluFieldCheck.h"
#include "exchange/records/RecordError.h"

#include <memory>
#include <optional>

namespace zd::records {

struct PluDescriptors;

class PluRecordLayout {
public:
    PluRecordLayout();
    ~PluRecordLayout();
    PluRecordLayout(const PluRecordLayout&) = delete;
    PluRecordLayout& operator=(const PluRecordLayout&) = delete;

    // Reads "desc/PLU_STATUS.dsc" and "desc/PLU.dsc" of the root; the error
    // of the first that fails, and no check then.
    std::optional<RecordError> load(const QString& rootDir, int setLanguageCodepage, int langeCodepageToConvert,
                                    const CodecSettings& settings);
    bool loaded() const { return m_check != nullptr; }
    const PluFieldCheck& check() const { return *m_check; }
    const KVZDescTable& descriptor() const;
    // The descriptors a decoder fills and the check reads.
    PluDescriptors& descriptors();
    const FieldCodec& codec() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<PluFieldCheck> m_check;
};

} // namespace zd::records
