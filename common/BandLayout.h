#pragma once
// The layout of a banded report: five sections in a fixed order (report
// header, page header, detail, page footer, report footer), each a height
// and a list of controls. A control is a label (a caption that may hold
// "%D", "%T", "%p", "%P"), a field bound to a column of the report's data, or
// a line. Every position and size is in twips (1440 to the inch), measured
// from the section's top left corner.
//
// The layout is plain data: a program builds it, tests read it, and
// BandedReport lays it out into pages and draws them.
#include <QString>
#include <Qt>

#include <vector>

namespace zd {

struct BandFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.25;
    bool bold = false;
    bool italic = false;
};

struct BandControl {
    enum class Kind { Label, Field, Line };

    Kind kind = Kind::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // A label's text. "%D" stands for the print date in the system's long
    // date format, "%T" for the print time, "%p" for the page number, "%P"
    // for the number of pages and "%%" for a percent sign.
    QString caption;
    // A field's column in the report's data (compared without regard to case).
    QString dataField;
    Qt::Alignment alignment = Qt::AlignLeft;
    BandFont font;
    bool visible = true;
};

struct BandSection {
    enum class Kind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

    Kind kind = Kind::Detail;
    QString name;
    int height = 0;
    bool visible = true;
    std::vector<BandControl> controls;

    // The control at a 1-based position of the collection; nullptr outside it.
    BandControl* control(int position);
    const BandControl* control(int position) const;
    BandControl* find(const QString& name);
    const BandControl* find(const QString& name) const;
    // Adds a control and gives it back for further setting.
    BandControl& add(BandControl control);
};

class BandLayout {
public:
    static constexpr int kSections = 5;

    // The five sections with the given names, empty and 0 high.
    BandLayout();

    BandSection& section(BandSection::Kind kind);
    const BandSection& section(BandSection::Kind kind) const;
    const std::vector<BandSection>& sections() const { return m_sections; }

    // The report's width in twips as designed. A text may run on beyond it
    // up to the printable width of the paper.
    int reportWidth = 9000;
    // Kept free inside each control's box at its left and right, so that the
    // texts of neighbouring controls do not touch.
    int textPadding = 30;
    // Shown as the preview window's caption.
    QString title;

private:
    std::vector<BandSection> m_sections;
};

// The page in twips: paper size and margins. The report width and the
// sections must fit inside the margins.
struct BandPageSetup {
    int paperWidth = 11906;    // A4
    int paperHeight = 16838;
    int leftMargin = 1440;
    int topMargin = 1440;
    int rightMargin = 1440;
    int bottomMargin = 1440;

    int printableWidth() const { return paperWidth - leftMargin - rightMargin; }
    int printableHeight() const { return paperHeight - topMargin - bottomMargin; }
};

} // namespace zd
