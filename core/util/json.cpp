/*
 * Turns configuration values into JSON text and back. write runs a Writer that walks the value
 * recursively and appends to one byte array; parse decodes UTF-8 and runs a recursive-descent
 * Parser that moves a single position through the text and builds ConfigMap and ConfigList
 * objects. Both sides also know the words NaN, Infinity and -Infinity, which standard JSON lacks,
 * so such doubles survive a round trip. Failures in either direction are thrown as JsonError.
 */
#include "core/util/json.h"

#include "core/util/config_map.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace brimla::json {

namespace {

// ---- writing -------------------------------------------------------------

// Orders texts by code point, as the sorted key order of the writing form.
bool code_point_less(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // UTF-16 order differs from code point order only where a surrogate meets
        // a unit of U+E000..U+FFFF: move the surrogates above them.
        auto fix = [](char16_t u) -> char16_t {
            // Units from E000 up move down to D800..F7FF and surrogates move up to F800..FFFF. So
            // U+FF5E (now F75E) sorts before U+1F600, whose first unit D83D becomes F83D; by plain
            // unit values it would sort after it.
            if (u >= 0xE000)
                return char16_t(u - 0x800);
            if (u >= 0xD800)
                return char16_t(u + 0x2000);
            return u;
        };
        return fix(x) < fix(y);
    }
    // Without a difference one text is a prefix of the other, and the shorter one comes first.
    return a.size() < b.size();
}

// The output is pure ASCII, whatever the text holds. A character beyond U+FFFF is two UTF-16 units
// in a QString and comes out as two escapes, which the Parser joins again by appending both units.
void write_string(QByteArray &out, const QString &s)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        // The continue in these cases goes on with the next character of the loop, past the
        // general path below the switch.
        switch (c) {
        case '"': out.append("\\\""); continue;
        case '\\': out.append("\\\\"); continue;
        case '\n': out.append("\\n"); continue;
        case '\r': out.append("\\r"); continue;
        case '\t': out.append("\\t"); continue;
        case '\b': out.append("\\b"); continue;
        case '\f': out.append("\\f"); continue;
        default: break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out.append(char(c));
        } else {
            // Four hex digits from the highest to the lowest four bits: U+00E9 gives 0, 0, e, 9.
            const char esc[6] = {'\\', 'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF],
                                 hex[c & 0xF]};
            out.append(esc, 6);
        }
    }
    out.append('"');
}

void write_double(QByteArray &out, double v)
{
    // NaN and the infinities have to be handled before to_chars, whose text for them has no
    // exponent to split at.
    if (std::isnan(v)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(v)) {
        out.append(v > 0 ? "Infinity" : "-Infinity");
        return;
    }
    // Shortest round-trip digits, then laid out like the usual "repr" of a float:
    // positional between 1e-4 and 1e16, exponent otherwise, always with a fraction.
    char buf[64];
    // Gives the fewest digits that read back to the same double, in one fixed shape that is easy
    // to take apart: 123.5 becomes "1.235e+02", so the digits are 1235 and the exponent is 2.
    const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = false;
    if (!sci.empty() && sci[0] == '-') {
        negative = true;
        sci.erase(0, 1);
    }
    const auto epos = sci.find('e');
    std::string mantissa = sci.substr(0, epos);
    const int exponent = std::atoi(sci.c_str() + epos + 1);
    std::string digits;
    for (char ch : mantissa)
        if (ch != '.')
            digits.push_back(ch);
    const int decpt = exponent + 1; // value = 0.digits × 10^decpt
    std::string text;
    // The limits in numbers: 0.0001 has decpt -3 and stays positional, 0.00001 has -4 and becomes
    // "1e-05"; 1e15 has 16 and is written out with its zeros, 1e16 has 17 and becomes "1e+16".
    if (decpt <= -4 || decpt > 16) {
        text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof(e), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += e;
    } else if (decpt <= 0) {
        // The point lies before the digits: 0.0012 has digits 12 and decpt -2, which gives "0.",
        // two zeros and 12.
        text = "0." + std::string(size_t(-decpt), '0') + digits;
    } else if (size_t(decpt) >= digits.size()) {
        // The point lies behind the digits: 1200 has digits 12 and decpt 4, so two zeros are
        // added. The ".0" makes the Parser read the number back as a double and not as a whole
        // number.
        text = digits + std::string(size_t(decpt) - digits.size(), '0') + ".0";
    } else {
        // The point lies among the digits: 1235 with decpt 3 gives "123.5".
        text = digits.substr(0, size_t(decpt)) + "." + digits.substr(size_t(decpt));
    }
    if (negative)
        out.append('-');
    out.append(text.data(), qsizetype(text.size()));
}

// Recursive writer: value picks the form for a type, and object and array call value again for
// their members. The depth serves the indentation only. Pretty style puts members on lines of
// their own and sorts keys; the other style stays on one line and keeps the order in which the
// members arrive.
class Writer
{
public:
    explicit Writer(Style style) : m_style(style) {}

    void value(QByteArray &out, const QVariant &v, int depth)
    {
        // Comes first because an invalid QVariant has no type the switch could handle.
        if (is_json_null(v)) {
            out.append("null");
            return;
        }
        const int type = v.typeId();
        // The type ids of ConfigMap and ConfigList are assigned at run time, so they cannot be
        // case labels in the switch below.
        if (type == qMetaTypeId<ConfigMap>()) {
            const ConfigMap m = v.value<ConfigMap>();
            QList<QPair<QString, QVariant>> members;
            for (const QString &k : m.keys())
                members.append({k, m.value(k)});
            object(out, members, depth);
            return;
        }
        if (type == qMetaTypeId<ConfigList>()) {
            array(out, v.value<ConfigList>().items(), depth);
            return;
        }
        switch (type) {
        case QMetaType::Bool: out.append(v.toBool() ? "true" : "false"); return;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
            out.append(QByteArray::number(v.toLongLong()));
            return;
        // Unsigned types take their own path so that values above the largest signed 64-bit number
        // keep their value.
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            out.append(QByteArray::number(v.toULongLong()));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            // A float is widened first, so 0.1f is written with the digits of its exact double
            // value, 0.10000000149011612.
            write_double(out, v.toDouble());
            return;
        case QMetaType::QString: write_string(out, v.toString()); return;
        case QMetaType::QVariantMap: {
            const QVariantMap m = v.toMap();
            QList<QPair<QString, QVariant>> members;
            for (auto it = m.begin(); it != m.end(); ++it)
                members.append({it.key(), it.value()});
            object(out, members, depth);
            return;
        }
        case QMetaType::QVariantHash: {
            const QVariantHash m = v.toHash();
            QList<QPair<QString, QVariant>> members;
            for (auto it = m.begin(); it != m.end(); ++it)
                members.append({it.key(), it.value()});
            object(out, members, depth);
            return;
        }
        case QMetaType::QVariantList: array(out, v.toList(), depth); return;
        case QMetaType::QStringList: {
            QVariantList items;
            for (const QString &s : v.toStringList())
                items.append(s);
            array(out, items, depth);
            return;
        }
        default:
            // Application objects that a ConfigMap may hold end here. The exception leaves write
            // before it returns, so the caller gets no partial text.
            throw JsonError(std::string("Object of type ") + (v.typeName() ? v.typeName() : "unknown")
                            + " is not JSON serializable");
        }
    }

private:
    void newline(QByteArray &out, int depth)
    {
        out.append('\n');
        out.append(QByteArray(depth * 2, ' '));
    }

    // The members are taken by value, so sorting them does not touch the order in the map they
    // came from.
    void object(QByteArray &out, QList<QPair<QString, QVariant>> members, int depth)
    {
        if (members.isEmpty()) {
            out.append("{}");
            return;
        }
        if (m_style == Style::Pretty)
            std::stable_sort(members.begin(), members.end(),
                             [](const auto &a, const auto &b) { return code_point_less(a.first, b.first); });
        out.append('{');
        bool first = true;
        for (const auto &[key, item] : members) {
            // The separator goes before each member but the first, which leaves no comma at the
            // end. Pretty style needs no space after it, as a line break follows.
            if (!first)
                out.append(m_style == Style::Pretty ? "," : ", ");
            first = false;
            if (m_style == Style::Pretty)
                newline(out, depth + 1);
            write_string(out, key);
            out.append(": ");
            value(out, item, depth + 1);
        }
        // The closing brace stands at the depth of the object itself, one level less than its
        // members.
        if (m_style == Style::Pretty)
            newline(out, depth);
        out.append('}');
    }

    void array(QByteArray &out, const QVariantList &items, int depth)
    {
        // An empty list stays "[]" in both styles, without a line break inside.
        if (items.isEmpty()) {
            out.append("[]");
            return;
        }
        out.append('[');
        bool first = true;
        for (const QVariant &item : items) {
            if (!first)
                out.append(m_style == Style::Pretty ? "," : ", ");
            first = false;
            if (m_style == Style::Pretty)
                newline(out, depth + 1);
            value(out, item, depth + 1);
        }
        if (m_style == Style::Pretty)
            newline(out, depth);
        out.append(']');
    }

    Style m_style;
};

// ---- reading -------------------------------------------------------------

constexpr int max_depth = 512;

// Recursive-descent parser with one token of look-ahead by character. Its reading methods start at
// the first character of their item and leave m_pos just behind the last one; blanks between items
// are skipped by document, object and array, not by the item readers.
class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) {}

    QVariant document()
    {
        if (!m_text.isEmpty() && m_text[0] == QChar(0xFEFF))
            ++m_pos;
        skip_blank();
        QVariant v = value(0);
        skip_blank();
        // One value makes a document, so "1 2" is refused here, as is whatever a reader left
        // behind, such as the "x" of "nullx".
        if (m_pos != m_text.size())
            fail("Extra data");
        return v;
    }

private:
    [[noreturn]] void fail(const char *what) const
    {
        qsizetype line = 1;
        qsizetype column = 1;
        for (qsizetype i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == QLatin1Char('\n')) {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonError(std::string(what) + ": line " + std::to_string(line) + " column " + std::to_string(column)
                        + " (char " + std::to_string(m_pos) + ")");
    }

    bool at_end() const { return m_pos >= m_text.size(); }
    // The 0 at the end of the text matches none of the characters the callers compare with, so
    // they can look ahead without a bounds check of their own.
    char16_t peek() const { return at_end() ? 0 : m_text[m_pos].unicode(); }

    void skip_blank()
    {
        while (!at_end()) {
            const char16_t c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    // The position moves on a full match only, so value can try one word after the other from the
    // same place.
    bool consume_word(const char *word)
    {
        const qsizetype n = qsizetype(std::strlen(word));
        if (m_text.size() - m_pos < n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (m_text[m_pos + i].unicode() != char16_t(word[i]))
                return false;
        m_pos += n;
        return true;
    }

    QVariant value(int depth)
    {
        // The methods call each other once per nesting level, so this bound keeps deeply nested
        // text from using up the stack. The top value has depth 0; a value at depth 513 is
        // refused.
        if (depth > max_depth)
            fail("Nesting too deep");
        const char16_t c = peek();
        if (c == '{')
            return object(depth);
        if (c == '[')
            return array(depth);
        if (c == '"')
            return string();
        if (c == '-' || (c >= '0' && c <= '9')) {
            // Tried before number, which would take the minus sign and then fail for want of a
            // digit.
            if (consume_word("-Infinity"))
                return -std::numeric_limits<double>::infinity();
            return number();
        }
        if (consume_word("null"))
            return json_null();
        if (consume_word("true"))
            return true;
        if (consume_word("false"))
            return false;
        if (consume_word("NaN"))
            return std::numeric_limits<double>::quiet_NaN();
        if (consume_word("Infinity"))
            return std::numeric_limits<double>::infinity();
        fail("Expecting value");
    }

    QVariant object(int depth)
    {
        ++m_pos; // {
        ConfigMap map;
        skip_blank();
        if (peek() == '}') {
            ++m_pos;
            return QVariant::fromValue(map);
        }
        while (true) {
            skip_blank();
            // A comma leads back to this check, so a trailing comma as in {"a": 1,} is refused.
            if (peek() != '"')
                fail("Expecting property name enclosed in double quotes");
            const QString key = string().toString();
            skip_blank();
            if (peek() != ':')
                fail("Expecting ':' delimiter");
            ++m_pos;
            skip_blank();
            // For a repeated key the later value replaces the earlier one. A nested map or list is
            // stored as the same handle, without copying its content.
            map.set_value(key, value(depth + 1));
            skip_blank();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == '}') {
                ++m_pos;
                return QVariant::fromValue(map);
            }
            fail("Expecting ',' delimiter");
        }
    }

    QVariant array(int depth)
    {
        ++m_pos; // [
        ConfigList list;
        skip_blank();
        if (peek() == ']') {
            ++m_pos;
            return QVariant::fromValue(list);
        }
        while (true) {
            skip_blank();
            // After a comma a value must follow: in "[1,]" the bracket reaches value and fails as
            // "Expecting value".
            list.append(value(depth + 1));
            skip_blank();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == ']') {
                ++m_pos;
                return QVariant::fromValue(list);
            }
            fail("Expecting ',' delimiter");
        }
    }

    // Reads four hex digits, shifting by four bits for each: "00e9" gives 0, 0, 14 and then 14 *
    // 16 + 9 = 233. The length is checked first because the loop reads without peek, and m_pos
    // moves after the fourth digit, so an error is reported at the start of the digits.
    int hex4()
    {
        if (m_text.size() - m_pos < 4)
            fail("Invalid \\uXXXX escape");
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char16_t c = m_text[m_pos + i].unicode();
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                fail("Invalid \\uXXXX escape");
        }
        m_pos += 4;
        return v;
    }

    QVariant string()
    {
        ++m_pos; // "
        QString out;
        while (true) {
            if (at_end())
                fail("Unterminated string starting at");
            const char16_t c = peek();
            if (c == '"') {
                ++m_pos;
                if (out.isNull())
                    out = QLatin1String(""); // the empty text, never a null QString
                return out;
            }
            // Raw control characters, line breaks included, are refused; in JSON they have to be
            // written as escapes.
            if (c < 0x20)
                fail("Invalid control character at");
            if (c != '\\') {
                out.append(QChar(c));
                ++m_pos;
                continue;
            }
            ++m_pos;
            // At the end of the text this is 0 and falls to the default case, which steps back so
            // that the error points at the character after the backslash.
            const char16_t e = peek();
            ++m_pos;
            switch (e) {
            case '"': out.append(QLatin1Char('"')); break;
            case '\\': out.append(QLatin1Char('\\')); break;
            case '/': out.append(QLatin1Char('/')); break;
            case 'b': out.append(QChar(0x08)); break;
            case 'f': out.append(QChar(0x0C)); break;
            case 'n': out.append(QLatin1Char('\n')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            // Appends one UTF-16 unit per escape, so the two escapes d83d and de00 in a row form
            // the single character U+1F600.
            case 'u': out.append(QChar(char16_t(hex4()))); break;
            default: --m_pos; fail("Invalid \\escape");
            }
        }
    }

    // Scans the literal by the JSON grammar first and converts it afterwards, so that from_chars
    // sees nothing but accepted characters. A literal without fraction and exponent becomes an
    // integer if it fits; "1.0" and "1e2" stay doubles.
    QVariant number()
    {
        const qsizetype start = m_pos;
        bool is_float = false;
        if (peek() == '-')
            ++m_pos;
        // A leading zero stands alone: of "012" just the 0 is read, and the caller then fails on
        // the 12.
        if (peek() == '0') {
            ++m_pos;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        } else {
            m_pos = start;
            fail("Expecting value");
        }
        if (peek() == '.') {
            const qsizetype dot = m_pos;
            ++m_pos;
            if (!(peek() >= '0' && peek() <= '9')) {
                m_pos = dot; // "1." is the number 1 followed by junk
            } else {
                is_float = true;
                while (peek() >= '0' && peek() <= '9')
                    ++m_pos;
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            const qsizetype e = m_pos;
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            // An e without digits is given back like the lone point above: "1e" is the number 1
            // followed by junk.
            if (!(peek() >= '0' && peek() <= '9')) {
                m_pos = e;
            } else {
                is_float = true;
                while (peek() >= '0' && peek() <= '9')
                    ++m_pos;
            }
        }
        const QByteArray literal = m_text.mid(start, m_pos - start).toLatin1();
        // Signed 64-bit is tried first, then unsigned, then double: 9223372036854775807 fits the
        // first, 9223372036854775808 the second, and 18446744073709551616 becomes a double. A
        // negative number too low for qint64 fails the unsigned read as well because of its sign.
        if (!is_float) {
            qint64 i = 0;
            auto r = std::from_chars(literal.constData(), literal.constData() + literal.size(), i);
            if (r.ec == std::errc())
                return QVariant(i);
            quint64 u = 0;
            r = std::from_chars(literal.constData(), literal.constData() + literal.size(), u);
            if (r.ec == std::errc())
                return QVariant(u);
        }
        double d = 0;
        const auto r = std::from_chars(literal.constData(), literal.constData() + literal.size(), d);
        // from_chars reports too large and too small with the same error and leaves d unchanged,
        // so the magnitude has to tell them apart: 1e400 has 400 and becomes infinite, 1e-400 has
        // -400 and becomes zero. The sign is kept even for zero.
        if (r.ec == std::errc::result_out_of_range) {
            // Beyond the range of a double: too large is infinite, too small is zero.
            const bool negative = literal.startsWith('-');
            d = decimal_magnitude(literal) < 0
                    ? (negative ? -0.0 : 0.0)
                    : (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
        }
        return QVariant(d);
    }

    // The power of ten of the leading digit of a number literal that is not zero: 2 for
    // "123.4", -3 for "0.001", 6 for "1e6", -401 for "0." followed by 400 zeros and "1".
    // The exponent is saturated, so any length of digits is safe.
    static qint64 decimal_magnitude(const QByteArray &literal)
    {
        qsizetype i = literal.startsWith('-') ? 1 : 0;
        qint64 magnitude = 0;
        bool leading_found = false;
        qint64 integer_digits = 0;
        for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i) {
            // Zeros before the first other digit do not count, so "123" has three digits and a
            // magnitude of 2.
            if (leading_found || literal[i] != '0') {
                leading_found = true;
                ++integer_digits;
            }
        }
        if (leading_found) {
            magnitude = integer_digits - 1;
        } else if (i < literal.size() && literal[i] == '.') {
            qint64 zeros = 0;
            // For "0.001" two zeros follow the point, which gives -(2 + 1) = -3.
            for (++i; i < literal.size() && literal[i] == '0'; ++i)
                ++zeros;
            magnitude = -(zeros + 1);
        }
        // The digits still left cannot change the magnitude, so the scan goes straight to the
        // exponent.
        while (i < literal.size() && literal[i] != 'e' && literal[i] != 'E')
            ++i;
        if (i < literal.size()) {
            ++i;
            const bool negative_exponent = i < literal.size() && literal[i] == '-';
            if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
                ++i;
            // Far beyond the range of a double, yet small enough that one more step of times 10
            // plus a digit cannot overflow a qint64.
            constexpr qint64 cap = qint64(1) << 40;
            qint64 exponent = 0;
            for (; i < literal.size() && literal[i] >= '0' && literal[i] <= '9'; ++i)
                exponent = std::min(cap, exponent * 10 + (literal[i] - '0'));
            // Adding both parts matters when they pull in opposite directions: "0.001e5" is -3 + 5
            // = 2, the magnitude of 100.
            magnitude += negative_exponent ? -exponent : exponent;
        }
        return magnitude;
    }

    // A reference, so the text has to outlive the parser; parse keeps the decoded text in a local
    // variable for that.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QByteArray write(const QVariant &value, Style style)
{
    QByteArray out;
    Writer(style).value(out, value, 0);
    return out;
}

QVariant parse(const QByteArray &text)
{
    // Positions in error messages count units of this decoded text, not bytes of the input.
    // Invalid UTF-8 does not fail here; Qt puts replacement characters in its place.
    const QString decoded = QString::fromUtf8(text);
    return Parser(decoded).document();
}

} // namespace brimla::json
