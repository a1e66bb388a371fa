#include "uix/text/markup.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

namespace brimla {

QString escape_markup(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('['), QLatin1String("&bl;"));
    out.replace(QLatin1Char(']'), QLatin1String("&br;"));
    return out;
}

namespace {

// Plain text between tags: markup entities decoded, then HTML-escaped.
QString plain_to_html(const QString& text)
{
    QString decoded = text;
    decoded.replace(QLatin1String("&bl;"), QLatin1String("["));
    decoded.replace(QLatin1String("&br;"), QLatin1String("]"));
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    QString html = decoded.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

// The colour as CSS, RRGGBB or RRGGBBAA with an optional "#"; empty when it is not a colour.
// The anchors are \A and \z: "$" would also match before a final newline.
QString css_color(const QString& value)
{
    static const QRegularExpression hex(QStringLiteral("\\A#?([0-9a-fA-F]{6})([0-9a-fA-F]{2})?\\z"));
    const auto m = hex.match(value);
    if (m.hasMatch()) {
        if (m.captured(2).isEmpty())
            return QLatin1Char('#') + m.captured(1).toLower();
        const int a = m.captured(2).toInt(nullptr, 16);
        const QString rgb = m.captured(1);
        return QStringLiteral("rgba(%1,%2,%3,%4)")
            .arg(rgb.mid(0, 2).toInt(nullptr, 16))
            .arg(rgb.mid(2, 2).toInt(nullptr, 16))
            .arg(rgb.mid(4, 2).toInt(nullptr, 16))
            .arg(QString::number(a / 255.0, 'g', 3));
    }
    static const QRegularExpression name(QStringLiteral("\\A[a-zA-Z]{1,32}\\z"));
    if (name.match(value).hasMatch() && QColor::isValidColorName(value))
        return value.toLower();
    return {};
}

// The tags: the six switches, then the three valued styles. Each tag name keeps its own stack
// (a switch only its depth, a style its values, the innermost one in force), so closing one tag
// never closes another.
enum Slot { B, I, U, S, Sub, Sup, Size, Color, Font, SlotCount };

int slot_of(const QString& name)
{
    static const char* const names[SlotCount] = {"b", "i", "u", "s", "sub", "sup", "size", "color", "font"};
    for (int i = 0; i < SlotCount; ++i)
        if (name == QLatin1String(names[i]))
            return i;
    return -1;
}

bool is_switch(int slot) { return slot < Size; }

// The CSS of a valued tag, or empty when the value is not one the tag takes.
QString style_of(int slot, const QString& value)
{
    switch (slot) {
    case Size: {
        static const QRegularExpression size(QStringLiteral("\\A([0-9]{1,5}(?:\\.[0-9]{1,4})?)(sp|dp|px)?\\z"));
        const auto m = size.match(value);
        return m.hasMatch() ? QStringLiteral("font-size:%1px").arg(m.captured(1)) : QString();
    }
    case Color: {
        const QString css = css_color(value);
        return css.isEmpty() ? QString() : QStringLiteral("color:") + css;
    }
    case Font: {
        static const QRegularExpression family(QStringLiteral("\\A[A-Za-z0-9 _.-]{1,64}\\z"));
        return family.match(value).hasMatch() ? QStringLiteral("font-family:'%1'").arg(value) : QString();
    }
    default: return {};
    }
}

// One element open in the output: which tag it stands for and, for a style, the CSS it carries.
struct Emitted {
    int slot;
    QString style;
};

QString open_html(const Emitted& e)
{
    if (is_switch(e.slot)) {
        static const char* const names[] = {"b", "i", "u", "s", "sub", "sup"};
        return QLatin1Char('<') + QLatin1String(names[e.slot]) + QLatin1Char('>');
    }
    return QStringLiteral("<span style=\"%1\">").arg(e.style);
}

QString close_html(const Emitted& e)
{
    if (is_switch(e.slot)) {
        static const char* const names[] = {"b", "i", "u", "s", "sub", "sup"};
        return QLatin1String("</") + QLatin1String(names[e.slot]) + QLatin1Char('>');
    }
    return QStringLiteral("</span>");
}

// Writes the output: before each piece of text the open elements are brought in line with the
// tags in force, closing only from the top of the element stack and opening only what is missing.
// A piece of text therefore costs at most one opening per tag name, whatever the nesting of the
// input, so the output grows linearly with it.
class RichTextWriter {
public:
    // What is in force: per tag name, nothing, or the CSS of its innermost value (the switches: "").
    std::optional<QString> wanted[SlotCount];

    void text(const QString& html)
    {
        if (html.isEmpty())
            return;
        // Keep the longest bottom part of the stack that is all in force, each once.
        bool seen[SlotCount] = {};
        std::size_t keep = 0;
        while (keep < m_open.size()) {
            const Emitted& e = m_open[keep];
            if (seen[e.slot] || !wanted[e.slot] || *wanted[e.slot] != e.style)
                break;
            seen[e.slot] = true;
            ++keep;
        }
        close_down_to(keep);
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (seen[slot] || !wanted[slot])
                continue;
            m_open.push_back({slot, *wanted[slot]});
            m_out += open_html(m_open.back());
        }
        m_out += html;
    }

    QString finish()
    {
        close_down_to(0);
        return m_out;
    }

private:
    void close_down_to(std::size_t size)
    {
        while (m_open.size() > size) {
            m_out += close_html(m_open.back());
            m_open.pop_back();
        }
    }

    std::vector<Emitted> m_open;
    QString m_out;
};

} // namespace

QString markup_to_rich_text(const QString& markup)
{
    static const QRegularExpression tag_re(QStringLiteral("\\[(/?)([a-z]+)(=([^\\[\\]]*))?\\]"));
    RichTextWriter writer;
    int depth[SlotCount] = {};
    std::vector<QString> values[SlotCount];
    const auto refresh = [&](int slot) {
        if (is_switch(slot))
            writer.wanted[slot] = depth[slot] > 0 ? std::optional<QString>(QString()) : std::nullopt;
        else
            writer.wanted[slot] = values[slot].empty() ? std::nullopt : std::optional<QString>(values[slot].back());
    };
    qsizetype pos = 0;
    auto it = tag_re.globalMatch(markup);
    while (it.hasNext()) {
        const auto m = it.next();
        writer.text(plain_to_html(markup.mid(pos, m.capturedStart() - pos)));
        pos = m.capturedEnd();
        const bool closing = !m.captured(1).isEmpty();
        const bool has_value = m.capturedLength(3) > 0;
        const int slot = slot_of(m.captured(2));
        bool taken = false;
        if (slot >= 0 && closing && !has_value) {
            // Closes the innermost open tag of that name; a close with nothing open is text.
            if (is_switch(slot) && depth[slot] > 0) {
                --depth[slot];
                taken = true;
            } else if (!is_switch(slot) && !values[slot].empty()) {
                values[slot].pop_back();
                taken = true;
            }
        } else if (slot >= 0 && !closing) {
            if (is_switch(slot) && !has_value) {
                ++depth[slot];
                taken = true;
            } else if (!is_switch(slot) && has_value) {
                const QString style = style_of(slot, m.captured(4));
                if (!style.isEmpty()) {
                    values[slot].push_back(style);
                    taken = true;
                }
            }
        }
        if (taken)
            refresh(slot);
        else
            writer.text(plain_to_html(m.captured(0)));
    }
    writer.text(plain_to_html(markup.mid(pos)));
    return writer.finish();
}

} // namespace brimla
