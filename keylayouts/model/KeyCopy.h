#pragma once
// Copying one scale's assignments to other scales of the same model and key
// layout, and the caption font that all layouts share.
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd::padmap {

class PadmapSession;

class KeyCopy {
public:
    enum class Refusal {
        None,
        SourceAmongTargets,   // msgDstIncludeSrc
        DifferentScaleType,   // msgDifferentScaleType, with the scales
    };
    struct Check {
        Refusal refusal = Refusal::None;
        QStringList differing;  // targets of another model or layout
    };

    // Whether the copy may run; nothing when a query failed (reported).
    static std::optional<Check> CheckTargets(PadmapSession& session, const QString& source, const QStringList& targets);

    // The question before the copy: the message, the source in braces and
    // the targets in parentheses, cut to 50 characters and "...".
    static QString ConfirmText(const QString& message, const QString& source, const QStringList& targets);

    // Replaces every target's assignments by the source's, in one
    // transaction. False (reported) when it failed: the targets keep theirs.
    static bool Copy(PadmapSession& session, const QString& source, const QStringList& targets);
};

// The caption font of the key grid and the sheet (the first PDM_DESC row).
struct CaptionFont {
    QString face;
    int size = 0;   // points
    int flag = 0;   // 0 regular, 1 bold, 2 italic, 3 bold italic

    // The stored font; nothing when the table has no row or the query failed.
    static std::optional<CaptionFont> read(PadmapSession& session);
    // The font a user chose: face trimmed, size rounded half to even. An
    // empty face becomes the face of the system's general font.
    static CaptionFont fromChosen(const QFont& font);
    // Writes the font into every layout. False (reported) on failure.
    bool write(PadmapSession& session) const;

    // The font to draw with; a flag outside 0 to 3 gives the style of
    // unknownStyle (regular for the grid and the sheet).
    QFont toFont(const QFont& unknownStyle = QFont()) const;
    // Bold and italic as the flag says; nothing for a flag outside 0 to 3.
    std::optional<std::pair<bool, bool>> style() const;
};

} // namespace zd::padmap
