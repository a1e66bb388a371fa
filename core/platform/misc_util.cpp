/*
 * Small helpers for geometry, interpolation, argument binding and text, plus a parser for written
 * tuples. strtotuple screens the characters and bracket counts, then a TupleParser walks the text
 * once from left to right, its methods sharing one position. A parse failure travels up as an
 * empty optional, and strtotuple turns it into a message.
 */
#include "core/platform/misc_util.h"

#include <cmath>

namespace brimla {

double dist(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

double boundary(double value, double minimum, double maximum)
{
    // The upper limit is applied last, so it wins if the minimum is above the maximum.
    return std::min(std::max(value, minimum), maximum);
}

VariantFunction curry_named(VariantFunction function, const QVariantList &leading, const QVariantMap &named)
{
    // The closure owns its copies of the bound arguments and never changes them, so it can be
    // called repeatedly and outlive this call.
    return [function = std::move(function), leading, named](const QVariantList &args, const QVariantMap &kwargs) {
        // Starting from the bound names and inserting the caller's lets the caller win: bound {a:
        // 1, b: 2} called with {b: 3} passes {a: 1, b: 3}.
        QVariantMap merged = named;
        for (auto it = kwargs.begin(); it != kwargs.end(); ++it)
            merged.insert(it.key(), it.value());
        return function(leading + args, merged);
    };
}

double interpolate(double from, double to, double step)
{
    // `step` is a divisor, not a fraction: from 0 to 100 with step 10 gives 10, and calling again
    // from 10 gives 19. A step of 1 lands on `to`.
    return from + (to - from) / step;
}

QList<double> interpolate(const QList<double> &from, const QList<double> &to, double step)
{
    QList<double> out;
    // Surplus members of the longer list are dropped.
    const qsizetype n = std::min(from.size(), to.size());
    for (qsizetype i = 0; i < n; ++i)
        out.append(interpolate(from.at(i), to.at(i), step));
    return out;
}

namespace {

// Recursive descent over: sequence := item ("," item)* [","]; item := number |
// "(" [sequence] ")" | "[" [sequence] "]".
class TupleParser
{
public:
    explicit TupleParser(const QString &text) : m_text(text) {}

    std::optional<QVariantList> parse_top()
    {
        skip_blanks();
        bool had_comma = false;
        // The null closing character makes the sequence run to the end of the text. Anything it
        // stops at, such as the 2 in "1 2", is caught by the position check below.
        std::optional<QVariantList> items = parse_sequence(QChar(), &had_comma);
        skip_blanks();
        if (!items || m_pos != m_text.size())
            return std::nullopt;
        // A comma makes a tuple even of one value: "1," gives a list holding 1, while "1" and
        // "(1)" fail. "[1]" is already a sequence and is unwrapped, so that the answer is not a
        // list within a list.
        if (items->size() == 1 && !had_comma) {
            // A lone value: only a bracketed tuple or list counts.
            if (!m_last_was_sequence)
                return std::nullopt;
            return items->first().toList();
        }
        // An empty text fails here, whereas "()" is one empty sequence and gives an empty list
        // above.
        if (items->isEmpty())
            return std::nullopt;
        return items;
    }

private:
    void skip_blanks()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t')
                                         || m_text.at(m_pos) == QLatin1Char('\n') || m_text.at(m_pos) == QLatin1Char('\r')))
            ++m_pos;
    }
    bool at(char c) const { return m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(c); }

    // Items up to the closing character (not consumed); a null close means the end.
    std::optional<QVariantList> parse_sequence(QChar close, bool *had_comma)
    {
        QVariantList items;
        *had_comma = false;
        skip_blanks();
        // Running out of text inside brackets also returns the items; parse_item then misses the
        // closing character and fails.
        if (m_pos == m_text.size() || (!close.isNull() && m_text.at(m_pos) == close))
            return items;
        while (true) {
            std::optional<QVariant> item = parse_item();
            if (!item)
                return std::nullopt;
            items.append(*item);
            skip_blanks();
            if (!at(',')) {
                return items;
            }
            ++m_pos;
            *had_comma = true;
            skip_blanks();
            if (m_pos == m_text.size() || (!close.isNull() && m_text.at(m_pos) == close))
                return items; // trailing comma
        }
    }

    std::optional<QVariant> parse_item()
    {
        skip_blanks();
        // Reset for each item, so that at the end the flag describes the outermost item parsed
        // last.
        m_last_was_sequence = false;
        if (at('(') || at('[')) {
            // The nesting is bounded, so no text can exhaust the stack.
            if (m_depth >= MAX_TUPLE_DEPTH) {
                m_too_deep = true;
                return std::nullopt;
            }
            const bool tuple = at('(');
            const QChar close = tuple ? QLatin1Char(')') : QLatin1Char(']');
            ++m_pos;
            bool had_comma = false;
            ++m_depth;
            std::optional<QVariantList> items = parse_sequence(close, &had_comma);
            --m_depth;
            skip_blanks();
            // Equal bracket counts do not prove correct nesting: "(1, [2)]" passes the counts but
            // stops here, with ")" where "]" is due.
            if (!items || m_pos >= m_text.size() || m_text.at(m_pos) != close)
                return std::nullopt;
            ++m_pos;
            // "(x)" is x itself; "(x,)" and "[x]" are sequences.
            if (tuple && items->size() == 1 && !had_comma) {
                // The flag keeps what the inner item set, so "((1, 2))" still counts as a sequence
                // and "((1))" does not.
                return items->first();
            }
            // Set again after the members, because a last member that is a number has cleared it.
            m_last_was_sequence = true;
            return QVariant(*items);
        }
        return parse_number();
    }

    std::optional<QVariant> parse_number()
    {
        const qsizetype start = m_pos;
        qsizetype digits = 0;
        bool dot = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isDigit() && c.unicode() < 128) {
                ++digits;
            } else if (c == QLatin1Char('.') && !dot) {
                dot = true;
            } else {
                break;
            }
            ++m_pos;
        }
        // Refuses a lone "." as well as a missing item, as between the commas of "1,,2".
        if (digits == 0)
            return std::nullopt;
        const QString token = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (!dot) {
            // A whole number too large for qlonglong is not an error; it falls through and is read
            // as a double.
            const qlonglong v = token.toLongLong(&ok);
            if (ok)
                return QVariant(v);
        }
        const double d = token.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(d);
    }

public:
    bool too_deep() const { return m_too_deep; }

private:
    // A reference, so the text must outlive the parser.
    const QString &m_text;
    qsizetype m_pos = 0;
    bool m_last_was_sequence = false;
    int m_depth = 0;
    bool m_too_deep = false;
};

} // namespace

std::optional<QVariantList> strtotuple(const QString &text, QString *error)
{
    auto fail = [&](const char *message) -> std::optional<QVariantList> {
        if (error)
            *error = QString::fromLatin1(message);
        return std::nullopt;
    };
    for (QChar c : text) {
        const bool allowed = (c.unicode() < 128 && c.isDigit()) || c == QLatin1Char(',') || c == QLatin1Char('.')
                             || c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
                             || c == QLatin1Char('\r') || c == QLatin1Char('(') || c == QLatin1Char(')')
                             || c == QLatin1Char('[') || c == QLatin1Char(']');
        if (!allowed)
            return fail("Invalid characters in string for tuple conversion");
    }
    // The counts give a more precise message than the parser could; the order of the brackets is
    // left to the parser.
    if (text.count(QLatin1Char('(')) != text.count(QLatin1Char(')')))
        return fail("Invalid count of ( and )");
    if (text.count(QLatin1Char('[')) != text.count(QLatin1Char(']')))
        return fail("Invalid count of [ and ]");
    TupleParser parser(text);
    std::optional<QVariantList> result = parser.parse_top();
    // Asked before the result, which is empty in this case too and would give only the general
    // message.
    if (parser.too_deep())
        return fail("Nested too deeply for tuple conversion");
    if (!result)
        return fail("Conversion failed");
    return result;
}

QString strip_whitespace(const QString &text)
{
    QString out = text;
    // Line breaks are removed, not replaced by blanks, so "a\nb" becomes "ab"; blanks and tabs
    // inside the text stay.
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\r'));
    return out.trimmed();
}

} // namespace brimla
