/*
 * Decides how much of a typed or pasted piece a field takes, and what its text turns into once it
 * is checked as a number. The insert functions and apply_input_filter compare a piece with the
 * current text and return what may go in; where the result is optional, nullopt refuses the piece
 * whole, while an empty string means it was filtered away. The validating functions read the
 * complete text through read_integer or read_decimal, then compare with the bounds. Results depend
 * on the arguments alone, so callers must pass the current text and cursor every time.
 */
#include "uix/input/value_field_logic.h"
#include "core/util/checked_integer.h"

#include "uix/format/formatters.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace brimla::uix::value_fields {

namespace {

// Takes off a single tab: "12\t\t" becomes "12\t", and tabs elsewhere stay.
QString drop_trailing_tab(QString s)
{
    if (s.endsWith(QLatin1Char('\t')))
        s.chop(1);
    return s;
}

// Compares against '0' to '9' instead of using isDigit(), so digits of other scripts are dropped
// too. "1a-2" gives "12".
QString digits_only(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

std::optional<double> read_decimal(const QString& text)
{
    const QString t = text.trimmed();
    // Accepts "5.", ".5" and "1e3" but not a lone "." or "1,5". It has no words, so the infinities
    // are matched separately below, and "nan" is unreadable.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (t.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("+inf"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::infinity();
    if (t.compare(QLatin1String("-inf"), Qt::CaseInsensitive) == 0)
        return -std::numeric_limits<double>::infinity();
    if (!pattern.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A text can fit the pattern and still fail here, when its exponent is beyond the range of a
    // double.
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<long long> read_integer(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!pattern.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    // The pattern sets no limit on length, so overflow shows up here: 9223372036854775808, one
    // above the largest long long, gives nullopt.
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// Gives the fewest digits that read back as the same double. The 'g' format may switch to an
// exponent, which number_text has to allow for.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

std::optional<QString> better_text_input_insert(const QString& current, const QString& inserted, int max_chars,
                                                const QString& regex)
{
    // Length is tested on the raw piece, before the regex removes anything. With 8 characters
    // present and a limit of 10, a piece of 3 is refused.
    if (current.size() + inserted.size() > max_chars)
        return std::nullopt;
    if (regex.isEmpty())
        return inserted;
    const QRegularExpression re(regex);
    if (!re.isValid())
        return inserted;
    QString out = inserted;
    // The regex names what to take out, not what to keep: "[^0-9]" turns "a1b2" into "12". An
    // empty or invalid regex filters nothing.
    out.remove(re);
    return out;
}

std::optional<QString> text_value_field_insert(const QString& current, const QString& inserted, int max_len)
{
    // Looks at the current length only: with max_len 5 and 4 characters present, a piece of 3 goes
    // in whole.
    if (current.size() >= max_len)
        return std::nullopt;
    return drop_trailing_tab(inserted);
}

QString integer_value_field_insert(const QString& current, const QString& inserted)
{
    if (inserted.contains(QLatin1Char('-')) && !current.contains(QLatin1Char('-')))
        return inserted;
    return digits_only(inserted);
}

QString float_value_field_insert(const QString& current, const QString& inserted, int cursor)
{
    if (inserted.contains(QLatin1Char('-')) && !current.contains(QLatin1Char('-')) && cursor == 0)
        return inserted;
    QString out;
    // Starts from the field's own text and is updated in the loop, so one point at most is added:
    // "1.2.3" typed into an empty field gives "1.23".
    bool has_point = current.contains(QLatin1Char('.'));
    for (QChar c : inserted) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
        } else if (c == QLatin1Char('.') && !has_point) {
            out.append(c);
            has_point = true;
        }
    }
    return out;
}

// Text that is not a whole number, such as "2.5", comes back unchanged, and so does a value in
// range, exactly as typed. Only a value outside a bound is rewritten: "50" with a maximum of 10
// becomes the formatted 10.
QString numeric_value_field_validate(const QString& text, std::optional<double> min_value,
                                     std::optional<double> max_value)
{
    const auto v = read_integer(text);
    if (!v)
        return text;
    if (min_value && static_cast<double>(*v) < *min_value)
        return brimla::autoformat_number(*min_value);
    if (max_value && static_cast<double>(*v) > *max_value)
        return brimla::autoformat_number(*max_value);
    return text;
}

QString apply_input_filter(const QString& filter, const QString& current, const QString& inserted, int cursor)
{
    if (filter != QLatin1String("int") && filter != QLatin1String("float"))
        return inserted;
    const bool is_float = filter == QLatin1String("float");
    QString out;
    bool has_minus = current.contains(QLatin1Char('-'));
    bool has_point = current.contains(QLatin1Char('.'));
    for (int i = 0; i < inserted.size(); ++i) {
        const QChar c = inserted.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            // The cursor is not advanced while the piece is scanned, so out.isEmpty() is what
            // keeps a minus in front: at column 0 "-5" stays "-5", but "5-" becomes "5".
            out.append(c);
        } else if (c == QLatin1Char('-') && !has_minus && cursor == 0 && out.isEmpty()) {
            out.append(c);
            has_minus = true;
        } else if (is_float && c == QLatin1Char('.') && !has_point) {
            out.append(c);
            has_point = true;
        }
    }
    return out;
}

// The order matters: a full field refuses first, then the tab is dropped, then the filter runs. A
// piece with nothing usable gives an empty string, not nullopt.
std::optional<QString> bounded_insert(const QString& current, const QString& inserted, int max_text_length,
                                      const QString& input_filter, int cursor)
{
    if (current.size() >= max_text_length)
        return std::nullopt;
    return apply_input_filter(input_filter, current, drop_trailing_tab(inserted), cursor);
}

QString number_text(double value, bool as_int)
{
    // Infinities and NaN have no digits, so they are settled before the integer and decimal forms.
    // read_decimal can read "inf" back.
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (as_int) {
        if (const std::optional<long long> whole = checked_integer<long long>(value))
            return QString::number(*whole);
        return QString::number(std::trunc(value), 'f', 0); // beyond a long long: its digits
    }
    QString s = shortest(value);
    // 'g' writes 5 as "5", which becomes "5.0". A text with an exponent is left alone, since
    // "1e+20.0" would no longer be a number.
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

BoundedValidation bounded_validate(const QString& text, double min_value, double max_value,
                                   const QString& input_filter)
{
    // An empty field takes the minimum without being reported as adjusted.
    if (text.isEmpty())
        return {brimla::autoformat_number(min_value), false};
    const bool as_int = input_filter == QLatin1String("int");
    std::optional<double> number;
    if (as_int) {
        if (const auto i = read_integer(text))
            number = static_cast<double>(*i);
    } else {
        number = read_decimal(text);
    }
    // Unreadable text stays for the user to correct. With the "int" filter this includes "2.5".
    if (!number)
        return {text, false};
    double v = *number;
    bool adjusted = false;
    if (v < min_value) {
        v = min_value;
        adjusted = true;
    } else if (v > max_value) {
        v = max_value;
        adjusted = true;
    }
    // Values in range are rewritten too. With bounds 0 and 10 and no "int" filter, "5" gives "5.0"
    // unadjusted and "12" gives "10.0" adjusted.
    return {number_text(v, as_int), adjusted};
}

DecimalVerdict decimal_validate(const QString& current, int cursor, const QString& piece, int precision,
                                int shown_precision)
{
    // Needed because QString::left() with a negative count returns the whole string, which would
    // duplicate text in the candidate.
    cursor = std::clamp(cursor, 0, static_cast<int>(current.size()));
    const QString candidate = current.left(cursor) + piece + current.mid(cursor);
    // Tests the text as it would be after the insertion, and lets half-typed numbers such as "-",
    // "1." and "" through.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
    if (!pattern.match(candidate).hasMatch())
        return {false, shown_precision};
    const int point = current.indexOf(QLatin1Char('.'));
    const QString before = point < 0 ? current : current.left(point);
    const QString after = point < 0 ? QString() : current.mid(point + 1);
    // A cursor just before the point still belongs to the whole part. Without a point, before is
    // the entire text, so this is false.
    const bool in_decimals = cursor > before.size();
    // With precision 2, "1.23" refuses a digit at column 3 but takes one at column 1.
    if (after.size() >= precision && in_decimals)
        return {false, shown_precision};
    // Counts the place being added: "3" typed at the end of "1.2" gives 1 + 1 = 2 places, capped
    // at precision.
    const int places = static_cast<int>(after.size()) + (in_decimals ? 1 : 0);
    return {true, std::min(places, precision)};
}

NumberEditorState number_editor_update(const QString& text, const QString& msg, std::optional<double> min_value,
                                       std::optional<double> max_value, const QString& input_filter, int precision)
{
    // Empty or unreadable text counts as 0 and is still checked, so a minimum of 1 makes it
    // invalid.
    double number = 0.0;
    if (!text.isEmpty())
        number = read_decimal(text).value_or(0.0);
    // Both bounds at 0 mean no limit, not a range that holds only 0.
    const bool no_range = min_value && max_value && *min_value == 0.0 && *max_value == 0.0;
    bool valid = no_range;
    if (!valid)
        valid = (!min_value || number >= *min_value) && (!max_value || number <= *max_value);
    NumberEditorState st{valid, number, 0.0, msg};
    if (!valid) {
        st.message = QStringLiteral("Valid range is  [b]%1[/b]  to  [b]%2[/b]")
                         .arg(min_value ? brimla::autoformat_number(*min_value) : QStringLiteral("None"),
                              max_value ? brimla::autoformat_number(*max_value) : QStringLiteral("None"));
        return st;
    }
    if (input_filter == QLatin1String("int")) {
        st.value = std::trunc(number);
    } else {
        const double scale = std::pow(10.0, precision);
        // Shifts the wanted places in front of the point, rounds and shifts back: 1.236 at
        // precision 2 goes 123.6, 124, 1.24. The "int" branch cuts toward zero instead, so -2.7 is
        // stored as -2.
        st.value = std::round(number * scale) / scale;
    }
    return st;
}

TextEdit split_edit(const QString& before, const QString& after, int cursor)
{
    const int nb = static_cast<int>(before.size());
    const int na = static_cast<int>(after.size());
    // The inserted text ends at the cursor when the cursor allows it.
    int prefix = 0;
    const int max_prefix = std::min(nb, na);
    while (prefix < max_prefix && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    // The suffix may not reach into the prefix, otherwise repeated letters would be counted twice:
    // for "aa" to "aaa" the prefix takes 2 and the suffix 0.
    while (suffix < nb - prefix && suffix < na - prefix && before.at(nb - 1 - suffix) == after.at(na - 1 - suffix))
        ++suffix;
    if (na > nb && cursor >= 0 && cursor <= na) {
        // Typing "a" into "aa" at the end: prefer the insertion that ends at the cursor.
        const int len = na - nb;
        const int start = cursor - len;
        // The text on both sides of the insertion must equal the old text. "aa" to "aaa" with the
        // cursor at 1 gives start 0 instead of 2. A replacement such as "abc" to "aXYc" fails the
        // test and falls through to start 1, removed "b", inserted "XY".
        if (start >= 0 && start <= prefix && after.left(start) == before.left(start)
            && after.mid(cursor) == before.mid(start))
            return {start, QString(), after.mid(start, len)};
    }
    return {prefix, before.mid(prefix, nb - prefix - suffix), after.mid(prefix, na - prefix - suffix)};
}

}  // namespace brimla::uix::value_fields
