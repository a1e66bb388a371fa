/*
 * Checks the text rules of the value fields as plain functions, without a window or a field. The
 * insert functions get the current text and a new piece and give back what may go in, not the
 * combined text. The validate functions judge a finished text against its bounds, and split_edit
 * works out from two texts what an edit changed. A slot ending in _data fills the table for the
 * slot of the same name without that ending, which runs once per row.
 */
#include "uix/input/value_field_logic.h"
#include "uix/format/formatters.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace brimla::uix::value_fields;

// Lets optional bounds be stored as cells of a data table and fetched again in number_editor.
Q_DECLARE_METATYPE(std::optional<double>)

class TestValueFields : public QObject
{
    Q_OBJECT

private slots:
    // "result" is the piece that goes in, not the whole text afterwards. In refused rows it is not
    // compared.
    void better_text_input_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("max_chars");
        QTest::addColumn<QString>("regex");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("fifth char fits") << "abcd" << "e" << 5 << "" << true << "e";
        QTest::newRow("sixth refused") << "abcde" << "f" << 5 << "" << false << "";
        QTest::newRow("paste two into four refused whole") << "abcd" << "ef" << 5 << "" << false << "";
        QTest::newRow("non-digits removed") << "" << "a1b-c2" << 100 << "[^0-9]" << true << "12";
        // Both letters would be filtered away, yet four and two make six, which is over five, so
        // the piece is refused before the filter matters.
        QTest::newRow("length counted before filtering") << "1234" << "ab" << 5 << "[^0-9]" << false << "";
        QTest::newRow("no regex, default max") << "x" << "<b>y</b>" << 200000 << "" << true << "<b>y</b>";
    }
    void better_text_input()
    {
        QFETCH(QString, current);
        QFETCH(QString, inserted);
        QFETCH(int, max_chars);
        QFETCH(QString, regex);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        const auto r = better_text_input_insert(current, inserted, max_chars, regex);
        // This comparison leaves the function when it fails, so the result below is only
        // dereferenced when it holds a value.
        QCOMPARE(r.has_value(), accepted);
        if (accepted)
            QCOMPARE(*r, result);
    }

    // The length check here differs from better_text_input_insert: it asks whether the current
    // text is already full, not whether the sum fits. The cursor matters for the minus sign, which
    // may only stand at position 0.
    void bounded_insert_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("max_len");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("result");
        QTest::newRow("short field takes digit") << "12" << "3" << 3 << "int" << 2 << true << "3";
        QTest::newRow("full field refuses") << "123" << "4" << 3 << "int" << 3 << false << "";
        // One character is fewer than three, so the whole piece goes in and the text ends up with
        // six characters.
        QTest::newRow("long paste into shorter field taken whole") << "1" << "23456" << 3 << "int" << 1 << true
                                                                  << "23456";
        QTest::newRow("trailing tab dropped") << "" << "42\t" << 3 << "int" << 0 << true << "42";
        QTest::newRow("int filter drops letters and point") << "" << "4a.5" << 12 << "int" << 0 << true << "45";
        QTest::newRow("minus at start") << "" << "-5" << 12 << "int" << 0 << true << "-5";
        // Accepted with an empty piece is not the same as refused: the filter ran and left
        // nothing, while a refusal gives no value.
        QTest::newRow("minus inside dropped") << "5" << "-" << 12 << "int" << 1 << true << "";
        QTest::newRow("float keeps first point") << "" << "1.2.3" << 12 << "float" << 0 << true << "1.23";
        // The point already in the current text counts as the first one, so a new one is dropped
        // even when it comes alone.
        QTest::newRow("float second point dropped") << "1.2" << "." << 12 << "float" << 3 << true << "";
    }
    void bounded_insert()
    {
        QFETCH(QString, current);
        QFETCH(QString, inserted);
        QFETCH(int, max_len);
        QFETCH(QString, filter);
        QFETCH(int, cursor);
        QFETCH(bool, accepted);
        QFETCH(QString, result);
        // The full name is needed because inside the class the plain name finds the slot itself.
        // The same goes for bounded_validate and split_edit below.
        const auto r = brimla::uix::value_fields::bounded_insert(current, inserted, max_len, filter, cursor);
        QCOMPARE(r.has_value(), accepted);
        if (accepted)
            QCOMPARE(*r, result);
    }

    // "adjusted" is true only when a readable number lay outside the bounds and was moved to one.
    // A text that was merely rewritten does not count.
    void bounded_validate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("adjusted");
        QTest::newRow("above max clamped") << "250" << 0.0 << 100.0 << "int" << "100" << true;
        QTest::newRow("below min clamped") << "-3" << 0.0 << 100.0 << "int" << "0" << true;
        // The empty field takes the minimum, but no number was out of range, so it is not reported
        // as adjusted.
        QTest::newRow("empty becomes min, no event") << "" << 0.0 << 100.0 << "int" << "0" << false;
        QTest::newRow("in range int") << "42" << 0.0 << 100.0 << "int" << "42" << false;
        // With the float filter a readable number is written anew with at least one decimal and no
        // spare zeros: "5" becomes "5.0" and "2.50" becomes "2.5".
        QTest::newRow("float rewritten") << "5" << 0.0 << 100.0 << "float" << "5.0" << false;
        QTest::newRow("float in range") << "2.50" << 0.0 << 100.0 << "float" << "2.5" << false;
        QTest::newRow("float clamped") << "100.5" << 0.0 << 100.0 << "float" << "100.0" << true;
        // A minus alone is not a number, so there is nothing to clamp and the text stays.
        QTest::newRow("lone minus unchanged") << "-" << 0.0 << 100.0 << "int" << "-" << false;
        QTest::newRow("lone minus float unchanged") << "-" << 0.0 << 100.0 << "float" << "-" << false;
        // Under the int filter "2.5" does not read as a number and comes back unchanged, while the
        // float filter would have read it.
        QTest::newRow("int filter does not read decimals") << "2.5" << 0.0 << 100.0 << "int" << "2.5" << false;
        QTest::newRow("negative bounds") << "-50" << -10.0 << 10.0 << "int" << "-10" << true;
    }
    void bounded_validate()
    {
        QFETCH(QString, text);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, filter);
        QFETCH(QString, result);
        QFETCH(bool, adjusted);
        const auto v = brimla::uix::value_fields::bounded_validate(text, min, max, filter);
        QCOMPARE(v.text, result);
        QCOMPARE(v.adjusted, adjusted);
    }

    void numeric_fields()
    {
        // A missing bound leaves that side open: "-1" is raised to 0 with a minimum alone, and
        // "999" stays when both are missing. Text that is not a number, such as "abc", comes back
        // as it is.
        QCOMPARE(numeric_value_field_validate("250", 0.0, 100.0), QString("100"));
        QCOMPARE(numeric_value_field_validate("-1", 0.0, std::nullopt), QString("0"));
        QCOMPARE(numeric_value_field_validate("999", std::nullopt, std::nullopt), QString("999"));
        QCOMPARE(numeric_value_field_validate("abc", 0.0, 100.0), QString("abc"));
        QCOMPARE(integer_value_field_insert("12", "a3b"), QString("3"));
        // A piece that begins with a minus comes back whole, letter included, when the text has no
        // minus yet. "-12" already has one, so there "-3" loses its sign.
        QCOMPARE(integer_value_field_insert("12", "-3x"), QString("-3x"));
        QCOMPARE(integer_value_field_insert("-12", "-3"), QString("3"));
        QCOMPARE(float_value_field_insert("", "-1.5", 0), QString("-1.5"));
        // The last argument is the cursor. At 0 the minus is kept, at 1 it is dropped.
        QCOMPARE(float_value_field_insert("1", "-2", 1), QString("2"));
        QCOMPARE(float_value_field_insert("1", ".5.6", 1), QString(".56"));
        // "1.2" already holds a point, so the one in ".5" goes. In the line above the text had
        // none, so the first point of ".5.6" stays and the second is removed.
        QCOMPARE(float_value_field_insert("1.2", ".5", 3), QString("5"));
        QCOMPARE(*text_value_field_insert("abc", "d\t", 100), QString("d"));
        // The limit is on the combined length: 100 characters and one more make 101, so there is
        // no value.
        QVERIFY(!text_value_field_insert(QString(100, 'x'), "d", 100).has_value());
    }

    // "shown" is the number of decimals the text has after an accepted edit. Refused rows expect
    // 0, which is also what the call passes as its last argument.
    void decimal_validator_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("shown");
        QTest::newRow("digit into empty") << "" << 0 << "5" << 2 << true << 0;
        QTest::newRow("letter refused") << "5" << 1 << "a" << 2 << false << 0;
        QTest::newRow("second point refused") << "5.1" << 3 << "." << 2 << false << 0;
        QTest::newRow("first decimal") << "5." << 2 << "1" << 2 << true << 1;
        QTest::newRow("second decimal") << "5.1" << 3 << "2" << 2 << true << 2;
        // The cursor stands behind the point, so the digit would become a third decimal where two
        // are allowed.
        QTest::newRow("third decimal refused") << "5.12" << 4 << "3" << 2 << false << 0;
        // The cursor stands before the point: the text becomes "53.12", which still has two
        // decimals, so the precision does not limit the digit.
        QTest::newRow("digit before point always fits") << "5.12" << 1 << "3" << 2 << true << 2;
        QTest::newRow("minus at start") << "5" << 0 << "-" << 2 << true << 0;
        QTest::newRow("minus inside refused") << "5" << 1 << "-" << 2 << false << 0;
    }
    void decimal_validator()
    {
        QFETCH(QString, current);
        QFETCH(int, cursor);
        QFETCH(QString, piece);
        QFETCH(int, precision);
        QFETCH(bool, accept);
        QFETCH(int, shown);
        const auto v = decimal_validate(current, cursor, piece, precision, 0);
        QCOMPARE(v.accept, accept);
        QCOMPARE(v.shown_precision, shown);
    }

    // A valid text keeps the message that was passed in, here "msg"; an invalid one replaces it
    // with the range.
    void number_editor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("min");
        QTest::addColumn<std::optional<double>>("max");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        using O = std::optional<double>;
        // Equal bounds of 0 mean that no range is set, otherwise 12345 would be refused.
        QTest::newRow("no range") << "12345" << O(0.0) << O(0.0) << "int" << 0 << true << 12345.0 << "msg";
        QTest::newRow("empty out of 1..10") << "" << O(1.0) << O(10.0) << "int" << 0 << false << 0.0
                                            << "Valid range is  [b]1[/b]  to  [b]10[/b]";
        QTest::newRow("int 7") << "7" << O(1.0) << O(10.0) << "int" << 0 << true << 7.0 << "msg";
        // The decimals are cut, not rounded, so 7.9 gives 7 and not 8.
        QTest::newRow("int cut toward zero") << "7.9" << O(1.0) << O(10.0) << "int" << 0 << true << 7.0 << "msg";
        QTest::newRow("float rounded") << "2.345" << O(0.0) << O(5.0) << "float" << 1 << true << 2.3 << "msg";
        QTest::newRow("half bounds") << "0.5" << O(-0.5) << O(2.5) << "float" << 2 << true << 0.5 << "msg";
        // 3 is above 2.5. The message writes the bounds in their short form, "-0.5" and not
        // "-0.50", although the precision is 2.
        QTest::newRow("range message decimals") << "3" << O(-0.5) << O(2.5) << "float" << 2 << false << 0.0
                                                << "Valid range is  [b]-0.5[/b]  to  [b]2.5[/b]";
        QTest::newRow("unset bounds") << "-99" << O() << O() << "int" << 0 << true << -99.0 << "msg";
        // The lone minus gives 0, and as 0 lies within 0 to 10 the editor calls it valid.
        QTest::newRow("unreadable counts as 0") << "-" << O(0.0) << O(10.0) << "int" << 0 << true << 0.0 << "msg";
    }
    void number_editor()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, min);
        QFETCH(std::optional<double>, max);
        QFETCH(QString, filter);
        QFETCH(int, precision);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QFETCH(QString, message);
        const auto st = number_editor_update(text, "msg", min, max, filter, precision);
        QCOMPARE(st.valid, valid);
        // Invalid rows hold 0.0 only to fill the column; their value is not checked.
        if (valid)
            QCOMPARE(st.value, value);
        QCOMPARE(st.message, message);
    }

    // The cursor is the one after the edit, so it marks the end of the inserted piece. For "hello"
    // to "hXYo" with the cursor at 3, the "o" behind it is the unchanged tail and "h" the
    // unchanged head. That leaves start 1, "ell" removed and "XY" inserted.
    void split_edit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("typed at end") << "abc" << "abcd" << 4 << 3 << "" << "d";
        QTest::newRow("typed in middle") << "abc" << "aXbc" << 2 << 1 << "" << "X";
        // The texts alone cannot tell which "a" is new. Comparing from the front would say the
        // last one; the cursor at 1 puts it at the start.
        QTest::newRow("repeated char at cursor") << "aa" << "aaa" << 1 << 0 << "" << "a";
        QTest::newRow("paste over selection") << "hello" << "hXYo" << 3 << 1 << "ell" << "XY";
        // Nothing lies behind the cursor and "ab" is common to both, so the edit starts at 2 and
        // only removes.
        QTest::newRow("backspace") << "abc" << "ab" << 2 << 2 << "c" << "";
        QTest::newRow("into empty") << "" << "12ab" << 4 << 0 << "" << "12ab";
    }
    void split_edit()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        QFETCH(int, start);
        QFETCH(QString, removed);
        QFETCH(QString, inserted);
        const auto e = brimla::uix::value_fields::split_edit(before, after, cursor);
        QCOMPARE(e.start, start);
        QCOMPARE(e.removed, removed);
        QCOMPARE(e.inserted, inserted);
    }

    void bounds_are_written_by_the_one_number_formatter()
    {
        // The fields write their bounds as autoformat_number does, also where a formatter of
        // their own would differ (a whole number beyond 1e18, a negative zero).
        QCOMPARE(brimla::uix::value_fields::bounded_validate("", 1e20, 1e21, "float").text, brimla::autoformat_number(1e20));
        QCOMPARE(brimla::uix::value_fields::bounded_validate("", 1e20, 1e21, "float").text, QString("100000000000000000000"));
        // 5 lies above the only bound, so the result is that bound as text.
        QCOMPARE(brimla::uix::value_fields::numeric_value_field_validate("5", std::nullopt, 2.5), QString("2.5"));
        // -5 lies below the minimum, which forces the range message and so shows how both bounds
        // are written: the negative zero appears as "0".
        const auto out = brimla::uix::value_fields::number_editor_update("-5", "Enter", -0.0, 1e20, "int", 0);
        QCOMPARE(out.message, QString("Valid range is  [b]0[/b]  to  [b]100000000000000000000[/b]"));
    }
};

// No window or font is used, so the run needs no display. A case that needs one would have to move
// to QTEST_MAIN.
QTEST_GUILESS_MAIN(TestValueFields)
#include "tst_value_fields.moc"
