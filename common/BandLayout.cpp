/*
 * Builds the five empty sections of a report and finds sections by kind and controls by position
 * or name. A section's kind is also its index in the list, so the constructor's order must match
 * the enum's.
 */
#include "common/BandLayout.h"

namespace zd {

BandControl* BandSection::control(int position)
{
    return position >= 1 && position <= static_cast<int>(controls.size()) ? &controls[position - 1] : nullptr;
}

const BandControl* BandSection::control(int position) const
{
    // The cast only shares the lookup, which changes nothing.
    return const_cast<BandSection*>(this)->control(position);
}

BandControl* BandSection::find(const QString& name)
{
    // Names are matched with regard to case, and the first of several equal names wins.
    for (BandControl& c : controls) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

const BandControl* BandSection::find(const QString& name) const
{
    return const_cast<BandSection*>(this)->find(name);
}

BandControl& BandSection::add(BandControl c)
{
    controls.push_back(std::move(c));
    // The reference holds only until the next add, which may move the controls in memory.
    return controls.back();
}

BandLayout::BandLayout()
{
    using K = BandSection::Kind;
    const struct {
        K kind;
        const char* name;
    } order[kSections] = {{K::ReportHeader, "ReportHeader"},
                          {K::PageHeader, "PageHeader"},
                          {K::Detail, "Detail"},
                          {K::PageFooter, "PageFooter"},
                          {K::ReportFooter, "ReportFooter"}};
    for (const auto& o : order) {
        BandSection s;
        s.kind = o.kind;
        s.name = QString::fromLatin1(o.name);
        m_sections.push_back(s);
    }
}

BandSection& BandLayout::section(BandSection::Kind kind)
{
    return m_sections[static_cast<int>(kind)];
}

const BandSection& BandLayout::section(BandSection::Kind kind) const
{
    return m_sections[static_cast<int>(kind)];
}

} // namespace zd
