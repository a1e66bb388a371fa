#include "uix/theme/icons.h"

#include "uix/theme/icon_table.h"

#include <QLatin1String>

#include <algorithm>

namespace brimla::icons {

namespace {

// The tables are sorted by name at build time: a lookup is a binary search, with no index
// to build at the first icon.
std::optional<char32_t> find(const IconEntry* entries, int count, QStringView name)
{
    const IconEntry* end = entries + count;
    const IconEntry* it = std::lower_bound(entries, end, name, [](const IconEntry& entry, QStringView key) {
        return QLatin1String(entry.name).compare(key) < 0;
    });
    if (it == end || QLatin1String(it->name) != name)
        return std::nullopt;
    return it->code_point;
}

} // namespace

std::optional<char32_t> mdi_code_point(const QString& name) { return find(MDI_ICONS, MDI_ICON_COUNT, name); }

std::optional<char32_t> fa_code_point(const QString& name) { return find(FA_ICONS, FA_ICON_COUNT, name); }

QString glyph_text(char32_t code_point) { return QString::fromUcs4(&code_point, 1); }

} // namespace brimla::icons

namespace brimla {

Icons::Icons(QObject* parent) : QObject(parent) {}

QString Icons::mdi(const QString& name) const
{
    auto cp = icons::mdi_code_point(name);
    return cp ? icons::glyph_text(*cp) : QString();
}

QString Icons::fa(const QString& name) const
{
    auto cp = icons::fa_code_point(name);
    return cp ? icons::glyph_text(*cp) : QString();
}

bool Icons::has_mdi(const QString& name) const { return icons::mdi_code_point(name).has_value(); }

} // namespace brimla
