#pragma once
// The library objects the main window keeps for its whole life: the one
// data-exchange object through which every send and receive of the program
// goes, and the two text converters.
#include <memory>

namespace zd {
class ArabicCharConvert;
class ErrorReporter;
class IranCharConvert;
}

namespace zd::zoltlink {
class KVZTCP;
}

namespace zd::desk {

struct LibraryObjects {
    LibraryObjects();
    ~LibraryObjects();
    LibraryObjects(const LibraryObjects&) = delete;
    LibraryObjects& operator=(const LibraryObjects&) = delete;

    std::unique_ptr<zoltlink::KVZTCP> kvz;
    std::unique_ptr<IranCharConvert> iranConvert;
    std::unique_ptr<ArabicCharConvert> arabicConvert;

    // Creates the three in this order; one that cannot be made is reported
    // and stays missing.
    void create(ErrorReporter& reporter);
    void release();
};

} // namespace zd::desk
