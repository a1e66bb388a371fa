#include "uix/text/markup.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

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
QString css_color(const QString& value)
{
    static const QRegularExpression hex(QStringLiteral("^#?([0-9a-fA-F]{6})([0-9a-fA-F]{2})?$"));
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
    static const QRegularExpression name(QStringLiteral("^[a-zA-Z]+$"));
    if (name.match(value).hasMatch() && QColor::isValidColorName(value))
        return value.toLower();
    return {};
}

struct OpenTag {
    QString name;
    QString html_open;
    QString html_close;
};

// HTML for an opening tag, or false when the tag is not one of ours.
bool open_tag(const QString& name, const QString& value, bool has_value, OpenTag& tag)
{
    tag.name = name;
    if (!has_value && (name == QLatin1String("b") || name == QLatin1String("i") || name == QLatin1String("u") ||
                       name == QLatin1String("s") || name == QLatin1String("sub") || name == QLatin1String("sup"))) {
        tag.html_open = QLatin1Char('<') + name + QLatin1Char('>');
        tag.html_close = QLatin1String("</") + name + QLatin1Char('>');
        return true;
    }
    if (!has_value)
        return false;
    QString style;
    if (name == QLatin1String("size")) {
        static const QRegularExpression size(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)(sp|dp|px)?$"));
        const auto m = size.match(value);
        if (!m.hasMatch())
            return false;
        style = QStringLiteral("font-size:%1px").arg(m.captured(1));
    } else if (name == QLatin1String("color")) {
        const QString css = css_color(value);
        if (css.isEmpty())
            return false;
        style = QStringLiteral("color:") + css;
    } else if (name == QLatin1String("font")) {
        static const QRegularExpression family(QStringLiteral("^[A-Za-z0-9 _.-]+$"));
        if (!family.match(value).hasMatch())
            return false;
        style = QStringLiteral("font-family:'%1'").arg(value);
    } else {
        return false;
    }
    tag.html_open = QStringLiteral("<span style=\"%1\">").arg(style);
    tag.html_close = QStringLiteral("</span>");
    return true;
}

} // namespace

QString markup_to_rich_text(const QString& markup)
{
    static const QRegularExpression tag_re(QStringLiteral("\\[(/?)([a-z]+)(=([^\\[\\]]*))?\\]"));
    QString out;
    std::vector<OpenTag> open;
    qsizetype pos = 0;
    auto it = tag_re.globalMatch(markup);
    while (it.hasNext()) {
        const auto m = it.next();
        out += plain_to_html(markup.mid(pos, m.capturedStart() - pos));
        pos = m.capturedEnd();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2);
        if (closing) {
            if (m.capturedLength(3) > 0) {
                out += plain_to_html(m.captured(0));
                continue;
            }
            // Close the innermost open tag of that name, and the tags opened inside it.
            qsizetype found = -1;
            for (qsizetype i = qsizetype(open.size()) - 1; i >= 0; --i) {
                if (open[size_t(i)].name == name) {
                    found = i;
                    break;
                }
            }
            if (found < 0) {
                out += plain_to_html(m.captured(0));
                continue;
            }
            for (qsizetype i = qsizetype(open.size()) - 1; i >= found; --i)
                out += open[size_t(i)].html_close;
            std::vector<OpenTag> reopen(open.begin() + found + 1, open.end());
            open.resize(size_t(found));
            for (const OpenTag& t : reopen) {
                out += t.html_open;
                open.push_back(t);
            }
            continue;
        }
        OpenTag tag;
        if (!open_tag(name, m.captured(4), m.capturedLength(3) > 0, tag)) {
            out += plain_to_html(m.captured(0));
            continue;
        }
        out += tag.html_open;
        open.push_back(tag);
    }
    out += plain_to_html(markup.mid(pos));
    for (auto t = open.rbegin(); t != open.rend(); ++t)
        out += t->html_close;
    return out;
}

} // namespace brimla
