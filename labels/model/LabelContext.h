#pragma once
// What every label document and label data file refers to: the field list,
// the scale-model table, the font list, the two drop-down lists of the
// property grid, the scale text coding and the error reporter. The designer's
// services fill it at start-up (DesignerServices::context); tests build it
// from their own tables. Everything it points to outlives the documents.
#include "labels/model/FontLookup.h"

#include <QStringList>

namespace zd {
class ErrorReporter;
}

namespace zd::tagcraft {

class FieldList;
class ScaleModels;
class ScaleText;

struct LabelContext {
    const FieldList* fields = nullptr;
    const ScaleModels* models = nullptr;
    const FontRows* fonts = nullptr;
    QStringList logoSizes;      // "catLogoSize_SizeCombo" split at "|"
    QStringList printStatuses;  // "catPos_PrintStatusCombo" split at "|"
    const ScaleText* scaleText = nullptr; // codes the text lines of the text data
    ErrorReporter* reporter = nullptr;    // where the file routines report
};

} // namespace zd::tagcraft
