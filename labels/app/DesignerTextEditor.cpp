#include "labels/app/DesignerTextEditor.h"

#include "common/frmEditText.h"
#include "labels/app/DesignerLook.h"
#include "labels/model/DesignerServices.h"
#include "labels/model/FieldRecord.h"

#include <algorithm>

namespace zd::tagcraft {

std::optional<EditedLines> DesignerTextEditor::EditLines(DesignerServices& services, const FieldRecord& record,
                                                         QWidget* parent)
{
    frmEditText::Setup setup;
    setup.fonts = services.fonts().rows();
    setup.options.maxLines = kMaxTextLines;
    // An open row follows every line that holds anything, blanks too.
    setup.options.trimOpenRowTest = false;
    setup.options.limitByFont = false;
    // A line without a font of the list shows the list's first font.
    if (!setup.fonts.empty())
        setup.defaultFont = setup.fonts.front().code;
    setup.texts = services.texts();
    setup.look.backColor = DesignerBackColor();
    setup.look.rightToLeft = services.settings().langeCodepageToConvert == 2;
    setup.look.textBoxReadingOrder = true;
    setup.programTitle = QString::fromLatin1(DesignerServices::kProgram);
    setup.fontsByName = true;
    setup.pushButtons = true;

    frmEditText editor(std::move(setup), parent);
    QStringList texts;
    QStringList fonts;
    for (int i = 0; i < kMaxTextLines; ++i) {
        texts << record.strText[static_cast<size_t>(i)];
        fonts << record.strFont[static_cast<size_t>(i)];
    }
    QString why;
    const bool taken = editor.Init(record.iLineCount, texts, fonts, &why);
    // The field keeps a font for every slot, those without a line too (the
    // grid sets the first one): the editor starts with the field's own fonts
    // rather than the list's first.
    for (int i = std::max(record.iLineCount, 0); taken && i < kMaxTextLines && i < editor.m_strCharSize.size(); ++i) {
        if (editor.m_strCharSize[i].isEmpty())
            editor.m_strCharSize[i] = record.strFont[static_cast<size_t>(i)];
    }
    if (!taken || !editor.load(&why)) {
        services.reporter().report(QStringLiteral("EditText"), why);
        return std::nullopt;
    }
    editor.exec();
    if (editor.m_bCancel)
        return std::nullopt;
    EditedLines out;
    out.count = editor.m_iTextLine;
    out.texts = editor.m_strText.mid(0, out.count);
    out.fonts = editor.m_strCharSize.mid(0, out.count);
    return out;
}

} // namespace zd::tagcraft
