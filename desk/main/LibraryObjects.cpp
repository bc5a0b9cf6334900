/*
 * Builds the library objects one at a time and contains each failure, so that one missing object
 * does not keep the next from being made.
 */
#include "desk/main/LibraryObjects.h"

#include "charconv/ArabicCharConvert.h"
#include "charconv/IranCharConvert.h"
#include "common/ErrorReporter.h"
#include "exchange/link/KVZTCP.h"

#include <exception>

namespace zd::desk {

// Defined here because unique_ptr needs the complete classes, which the header only declares.
LibraryObjects::LibraryObjects() = default;
LibraryObjects::~LibraryObjects() = default;

void LibraryObjects::create(ErrorReporter& reporter)
{
    auto make = [&](const char* name, auto& slot) {
        using T = typename std::decay_t<decltype(slot)>::element_type;
        try {
            // The slot is assigned only after construction succeeds; a throw leaves it as it was,
            // null on the first call.
            slot = std::make_unique<T>();
        } catch (const std::exception& e) {
            reporter.report(QStringLiteral("Form_Load (%1)").arg(QString::fromLatin1(name)),
                            QString::fromLocal8Bit(e.what()));
        }
    };
    make("Zoltlink.KVZTCP", kvz);
    make("Farsimap.IranCharConvert", iranConvert);
    make("Glyphmap.ArabicCharConvert", arabicConvert);
}

void LibraryObjects::release()
{
    kvz.reset();
    iranConvert.reset();
    arabicConvert.reset();
}

} // namespace zd::desk
