#include "uix/theme/icons.h"

#include "uix/theme/icon_table.h"

#include <QHash>

namespace brimla::icons {

namespace {

QHash<QString, char32_t> make_index(const IconEntry* entries, int count)
{
    QHash<QString, char32_t> index;
    index.reserve(count);
    for (int i = 0; i < count; ++i)
        index.insert(QString::fromLatin1(entries[i].name), entries[i].code_point);
    return index;
}

std::optional<char32_t> find(const QHash<QString, char32_t>& index, const QString& name)
{
    auto it = index.constFind(name);
    if (it == index.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

std::optional<char32_t> mdi_code_point(const QString& name)
{
    static const QHash<QString, char32_t> index = make_index(MDI_ICONS, MDI_ICON_COUNT);
    return find(index, name);
}

std::optional<char32_t> fa_code_point(const QString& name)
{
    static const QHash<QString, char32_t> index = make_index(FA_ICONS, FA_ICON_COUNT);
    return find(index, name);
}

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
