/*
 * Pins down the JSON text the program writes, what its parser accepts, and how the map and list
 * types that carry the values behave. The writer tests compare exact bytes, since number form, key
 * order and escapes all count as part of the format. The parser tests then feed text in and write
 * it out again, so a change in either direction shows up. The remaining tests cover sharing:
 * copies of a ConfigMap or ConfigList are handles to the same data, and deep_copy is the way to
 * separate them.
 */
#include "core/util/config_map.h"
#include "core/util/json.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <limits>

using namespace brimla;

namespace {

// Members are set in the order given. The default style sorts keys when writing, but the inline
// style shows this order, so the sequence in a test row can matter.
QVariant obj(std::initializer_list<std::pair<QString, QVariant>> members)
{
    ConfigMap m;
    for (const auto &[k, v] : members)
        m.set_value(k, v);
    return QVariant::fromValue(m);
}

// Items become variants one by one and keep their own kind, so 1 stays an integer and 1.0 stays a
// double in the same list.
QVariant arr(std::initializer_list<QVariant> items)
{
    ConfigList l;
    for (const QVariant &v : items)
        l.append(v);
    return QVariant::fromValue(l);
}

} // namespace

class TestJson : public QObject
{
    Q_OBJECT

private slots:
    void writes_the_system_form_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty object") << obj({}) << QByteArray("{}");
        QTest::newRow("empty list") << arr({}) << QByteArray("[]");
        QTest::newRow("null") << json_null() << QByteArray("null");
        QTest::newRow("invalid is null") << QVariant() << QByteArray("null");
        QTest::newRow("booleans") << arr({true, false}) << QByteArray("[\n  true,\n  false\n]");
        QTest::newRow("int") << QVariant(1) << QByteArray("1");
        // This is -(2^53 + 1), which a double can't hold. Writing it by way of a double would end
        // in 992 instead of 993.
        QTest::newRow("negative int64") << QVariant(qint64(-9007199254740993)) << QByteArray("-9007199254740993");
        // The largest unsigned 64-bit value doesn't fit a signed one, so a detour through qint64
        // would print -1.
        QTest::newRow("uint64") << QVariant(quint64(18446744073709551615ull)) << QByteArray("18446744073709551615");
        // The fraction is kept so that the value reads back as a double. Written as 1 it would
        // return from the parser as an integer.
        QTest::newRow("whole float keeps fraction") << QVariant(1.0) << QByteArray("1.0");
        QTest::newRow("zero float") << QVariant(0.0) << QByteArray("0.0");
        // Negative zero equals zero when compared, so the writer can't rely on the comparison with
        // 0.0 to find the sign.
        QTest::newRow("negative zero") << QVariant(-0.0) << QByteArray("-0.0");
        QTest::newRow("shortest digits") << QVariant(0.1) << QByteArray("0.1");
        // The shortest text that reads back as the same double is used. For this sum that takes 17
        // digits, while 0.1 above needs one.
        QTest::newRow("sum shows rounding") << QVariant(0.1 + 0.2) << QByteArray("0.30000000000000004");
        QTest::newRow("fraction") << QVariant(-2.5) << QByteArray("-2.5");
        // This row and the next mark the lower switch: 0.0001 is still positional and 0.00001
        // becomes 1e-05, with at least two exponent digits.
        QTest::newRow("small positional") << QVariant(0.0001) << QByteArray("0.0001");
        QTest::newRow("small exponent") << QVariant(0.00001) << QByteArray("1e-05");
        // The upper switch lies between this row and the next. 1e15 is spelled out with its
        // fraction, and 1e16 takes an exponent with a plus sign and no fraction.
        QTest::newRow("large positional") << QVariant(1e15) << QByteArray("1000000000000000.0");
        QTest::newRow("large exponent") << QVariant(1e16) << QByteArray("1e+16");
        QTest::newRow("exponent with digits") << QVariant(1.5e300) << QByteArray("1.5e+300");
        QTest::newRow("many digits") << QVariant(123456.789) << QByteArray("123456.789");
        QTest::newRow("float type") << QVariant(0.5f) << QByteArray("0.5");
        // NaN and the infinities aren't part of standard JSON. They are written as bare words, and
        // the parser below accepts the same words, so such values survive a save and load.
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QByteArray("NaN");
        QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity()) << QByteArray("-Infinity");
        QTest::newRow("colour") << arr({1.0, 0.0, 0.0, 1.0}) << QByteArray("[\n  1.0,\n  0.0,\n  0.0,\n  1.0\n]");
        // The forward slash is written as it is, although the parser also takes it escaped.
        QTest::newRow("escapes") << QVariant(QStringLiteral("\"\\\n\r\t\b\f/"))
                                 << QByteArray("\"\\\"\\\\\\n\\r\\t\\b\\f/\"");
        // Control characters without a short escape get four lower-case hex digits. Delete (0x7f)
        // is escaped as well, which JSON itself doesn't demand.
        QTest::newRow("control and delete") << QVariant(QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f))
                                            << QByteArray(R"("\u0001\u001f\u007f")");
        QTest::newRow("latin-1 and bmp") << QVariant(QStringLiteral("é€")) << QByteArray(R"("\u00e9\u20ac")");
        // A character above U+FFFF is written as its two UTF-16 halves. For U+1F600 the offset is
        // 0xF600, which gives d83d for the upper ten bits and de00 for the lower ten.
        QTest::newRow("surrogate pair") << QVariant(QStringLiteral("a😀b")) << QByteArray(R"("a\ud83d\ude00b")");
        // Keys are sorted at both levels, and empty containers stay closed on one line. The last
        // key shows that escapes apply to keys too, while its place is decided by the character
        // and not by the backslash.
        QTest::newRow("nesting, sorted keys")
            << obj({{"b", arr({1, obj({{"z", 1.0}, {"a", arr({})}})})}, {"a", obj({})}, {"é", QStringLiteral("x")}})
            << QByteArray("{\n  \"a\": {},\n  \"b\": [\n    1,\n    {\n      \"a\": [],\n      \"z\": 1.0\n    }\n  ],\n"
                          "  \"\\u00e9\": \"x\"\n}");
        // Order by code point differs from order by UTF-16 unit. U+FFFF comes before U+1F600, but
        // the first unit of the latter is 0xD83D, so a plain QString comparison would swap the
        // last two.
        QTest::newRow("keys by code point") << obj({{QString(QChar(0xFFFF)), 1}, {QStringLiteral("😀"), 2}, {"Z", 3}, {"a", 4}})
                                            << QByteArray("{\n  \"Z\": 3,\n  \"a\": 4,\n  \"\\uffff\": 1,\n  \"\\ud83d\\ude00\": 2\n}");
        // Plain Qt maps, hashes and string lists are written like the shared types, at depth as
        // well. The sorting also gives a hash a stable order.
        QTest::newRow("plain containers") << QVariant(QVariantMap{{"k", QStringList{"x", "y"}}, {"h", QVariantHash{{"q", 2}}}})
                                          << QByteArray("{\n  \"h\": {\n    \"q\": 2\n  },\n  \"k\": [\n    \"x\",\n    \"y\"\n  ]\n}");
    }
    void writes_the_system_form()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(json::write(value), expected);
    }

    void doubles_in_shortest_form()
    {
        // Expected texts as the usual float "repr" writes them.
        const std::pair<double, const char *> cases[] = {
            {-524070.74581621727, "-524070.74581621727"},
            {88458.45059190365, "88458.45059190365"},
            {6.2572030410805406e-27, "6.2572030410805406e-27"},
            {6.055995301393268e+27, "6.055995301393268e+27"},
            {8.3746908209646e-15, "8.3746908209646e-15"},
            {0.9956448355104628, "0.9956448355104628"},
            {4763532086.993349, "4763532086.993349"},
            {5e-324, "5e-324"},
            {1.7976931348623157e+308, "1.7976931348623157e+308"},
            {1.23e-05, "1.23e-05"},
            {9999999999999998.0, "9999999999999998.0"},
            {1e+22, "1e+22"},
            {0.000123, "0.000123"},
            {9007199254740992.0, "9007199254740992.0"},
        };
        for (const auto &[value, text] : cases)
            QCOMPARE(json::write(QVariant(value)), QByteArray(text));
    }

    void inline_style_keeps_order()
    {
        // The inline style keeps insertion order instead of sorting, and puts a space after colons
        // and commas. The integer 210 and the double 230.0 stay distinct here too.
        const QVariant v = obj({{"warn", 210}, {"alert", 230.0}, {"inverted", false}, {"l", arr({1, 2})}, {"e", obj({})}});
        QCOMPARE(json::write(v, json::Style::Inline),
                 QByteArray(R"({"warn": 210, "alert": 230.0, "inverted": false, "l": [1, 2], "e": {}})"));
    }

    void refuses_other_types()
    {
        // An unsupported type raises an error instead of being written as null or text. The second
        // check shows that a bad value inside a map makes the whole write fail.
        QVERIFY_THROWS_EXCEPTION(JsonError, json::write(QVariant(QDateTime::currentDateTime())));
        QVERIFY_THROWS_EXCEPTION(JsonError, json::write(obj({{"a", QVariant(QByteArray("raw"))}})));
    }

    void parse_keeps_number_kinds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("written");
        // The type column guards what the written column alone might not: the kind of number is
        // decided by the text, where a point or an exponent means double.
        QTest::newRow("int") << QByteArray("1") << int(QMetaType::LongLong) << QByteArray("1");
        QTest::newRow("float one") << QByteArray("1.0") << int(QMetaType::Double) << QByteArray("1.0");
        QTest::newRow("exponent is float") << QByteArray("1e2") << int(QMetaType::Double) << QByteArray("100.0");
        QTest::newRow("negative") << QByteArray("-12") << int(QMetaType::LongLong) << QByteArray("-12");
        // Whole numbers try the signed type first, then the unsigned one, and become doubles when
        // they fit neither. 18446744073709551615 is 2^64 - 1, the last value to stay exact.
        QTest::newRow("beyond int64") << QByteArray("18446744073709551615") << int(QMetaType::ULongLong)
                                      << QByteArray("18446744073709551615");
        QTest::newRow("beyond uint64") << QByteArray("123456789012345678901234") << int(QMetaType::Double)
                                       << QByteArray("1.2345678901234569e+23");
        // A number too large for a double becomes infinity and isn't an error, so it is written
        // back as a word.
        QTest::newRow("huge exponent") << QByteArray("1e400") << int(QMetaType::Double) << QByteArray("Infinity");
        // Found by fuzzing: an underflow without an exponent read as Infinity.
        QTest::newRow("underflow without exponent") << "0." + QByteArray(400, '0') + "1" << int(QMetaType::Double)
                                                    << QByteArray("0.0");
        // The sign outlives the underflow, so the result is -0.0 and not 0.0.
        QTest::newRow("negative underflow") << "-0." + QByteArray(400, '0') + "1" << int(QMetaType::Double)
                                            << QByteArray("-0.0");
        QTest::newRow("underflow with exponent") << QByteArray("1e-400") << int(QMetaType::Double) << QByteArray("0.0");
        // 123.5e-400 is 1.235e-398, still far below the smallest double. The digits before the
        // point mustn't make it look like an overflow.
        QTest::newRow("digits before a tiny exponent") << QByteArray("123.5e-400") << int(QMetaType::Double)
                                                       << QByteArray("0.0");
        // The counterpart of the underflow rows: 1 followed by 400 zeros is 1e400, so this
        // overflows without any exponent in the text.
        QTest::newRow("many digits, huge") << "1" + QByteArray(400, '0') + ".5" << int(QMetaType::Double)
                                           << QByteArray("Infinity");
        // The exponent itself has more digits than a 64-bit integer can hold, so telling overflow
        // from underflow can't depend on converting it.
        QTest::newRow("exponent beyond any integer") << QByteArray("1e-99999999999999999999999") << int(QMetaType::Double)
                                                     << QByteArray("0.0");
        // The digits alone are 1e-401, and times 1e402 that makes 10. Neither the leading zeros
        // nor the exponent may decide the outcome without the other.
        QTest::newRow("tiny digits, large exponent") << "0." + QByteArray(400, '0') + "1e402" << int(QMetaType::Double)
                                                     << QByteArray("10.0");
        QTest::newRow("NaN") << QByteArray("NaN") << int(QMetaType::Double) << QByteArray("NaN");
        QTest::newRow("-Infinity") << QByteArray("-Infinity") << int(QMetaType::Double) << QByteArray("-Infinity");
        // A parsed null is a variant holding a null pointer, which has a type of its own, and not
        // an invalid variant.
        QTest::newRow("null") << QByteArray("null") << int(QMetaType::Nullptr) << QByteArray("null");
    }
    void parse_keeps_number_kinds()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, type);
        QFETCH(QByteArray, written);
        const QVariant v = json::parse(text);
        QCOMPARE(v.typeId(), type);
        QCOMPARE(json::write(v), written);
    }

    void round_trip_is_byte_exact()
    {
        // The text already follows the writer's own rules, with two-space indents, sorted keys and
        // lower-case escapes, so it can be demanded back byte for byte. It mixes 0 with 1.0 to
        // catch a number changing kind.
        const QByteArray text = "{\n  \"alerts\": {\n    \"RPM\": {\n      \"alert_rules\": [\n        {\n"
                                "          \"activate_sec\": 0,\n          \"color\": [\n            1.0,\n"
                                "            0.5,\n            0.0,\n            1.0\n          ],\n"
                                "          \"high_threshold\": null,\n          \"low_threshold\": 7500.5\n"
                                "        }\n      ],\n      \"channel\": \"RPM\"\n    }\n  },\n  \"analysis\": {},\n"
                                "  \"general_prefs\": {\n    \"x\": {\n      \"name\": \"Caf\\u00e9 \\ud83d\\ude00\"\n"
                                "    }\n  },\n  \"list\": []\n}";
        QCOMPARE(json::write(json::parse(text)), text);
    }

    void parse_reads_members_in_file_order()
    {
        // The repeated key b keeps its first place in the order but takes the last value, so the
        // keys are b, a and b is 3.
        const ConfigMap m = ConfigMap::from_json(R"({"b": 1, "a": {"y": [1, "t", true, null]}, "b": 3})");
        QCOMPARE(m.keys(), (QStringList{"b", "a"}));
        QCOMPARE(m.value("b"), QVariant(qint64(3)));
        const ConfigList l = *m.map("a")->list("y");
        QCOMPARE(l.size(), 4);
        QCOMPARE(l.at(1), QVariant(QStringLiteral("t")));
        QVERIFY(is_json_null(l.at(3)));
        // A leading UTF-8 byte order mark and blanks around the value are skipped. The two escaped
        // surrogate halves join into one character.
        QCOMPARE(json::parse(QByteArray("\xEF\xBB\xBF \"\\u00e9\\ud83d\\ude00\\/\" ")).toString(), QStringLiteral("é😀/"));
        // Unescaped UTF-8 is accepted on reading, although the writer escapes such characters.
        QCOMPARE(json::parse("\"caf\xC3\xA9\"").toString(), QStringLiteral("café"));
    }

    void parse_errors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("blank") << QByteArray("  \n");
        QTest::newRow("open object") << QByteArray("{");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("unquoted key") << QByteArray("{a: 1}");
        QTest::newRow("bad word") << QByteArray("tru");
        QTest::newRow("open string") << QByteArray("\"abc");
        QTest::newRow("bad escape") << QByteArray(R"("\x")");
        QTest::newRow("short unicode escape") << QByteArray(R"("\u12")");
        QTest::newRow("raw newline in string") << QByteArray("\"a\nb\"");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("extra data") << QByteArray("{} {}");
        QTest::newRow("lone minus") << QByteArray("-");
        // The brackets balance, so the depth is what gets refused: the parser's nesting limit lies
        // below 600.
        QTest::newRow("too deep") << QByteArray(600, '[') + QByteArray(600, ']');
    }
    void parse_errors()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JsonError, json::parse(text));
    }

    void error_names_the_place()
    {
        try {
            json::parse("{\n  \"a\": x}");
            QFAIL("no error");
        } catch (const JsonError &e) {
            // The char count starts at 0 and the column at 1. The x is at index 9 and its line
            // starts at index 2, so the column is 9 - 2 + 1 = 8.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Expecting value: line 2 column 8 (char 9)"));
        }
        // The text is sound JSON, but from_json needs an object at the top and reports anything
        // else as the same error type.
        QVERIFY_THROWS_EXCEPTION(JsonError, ConfigMap::from_json("[1]"));
    }

    // ---- the shared map ----

    void an_edit_through_one_holder_is_seen_by_the_other()
    {
        ConfigMap page;
        // Copying the map copies a handle. The variant in the next line holds a third handle to
        // the same data, made before the edit below.
        ConfigMap held_by_page = page;
        QVariant held_as_variant = QVariant::fromValue(page);

        held_by_page.set_value("dash_name", QStringLiteral("Main"));
        QCOMPARE(page.value("dash_name").toString(), QStringLiteral("Main"));
        QCOMPARE(held_as_variant.value<ConfigMap>().value("dash_name").toString(), QStringLiteral("Main"));
        QVERIFY(held_as_variant.value<ConfigMap>().is_same(page));

        // A plain map stored becomes a shared one: taking it back out gives the live map.
        page.set_value("gauge", QVariantMap{{"Settings", QVariantMap{{"zoom", 1}}}});
        // Two steps down and a copy into a local variable still end at the live map, so the edit
        // shows when the path is walked again from the page.
        ConfigMap settings = page.map("gauge")->map("Settings").value();
        settings.set_value("zoom", 2.0);
        QCOMPARE(page.map("gauge")->map("Settings")->value("zoom"), QVariant(2.0));

        // child() creates and keeps a missing section.
        ConfigMap track = page.child("Track");
        track.set_value("track_id", QStringLiteral("t1"));
        // Asking again returns the section kept by the first call, so repeated calls don't lose
        // what was stored in it.
        QVERIFY(page.child("Track").is_same(track));
        QCOMPARE(page.to_json(), QByteArray("{\n  \"Track\": {\n    \"track_id\": \"t1\"\n  },\n  \"dash_name\": \"Main\",\n"
                                            "  \"gauge\": {\n    \"Settings\": {\n      \"zoom\": 2.0\n    }\n  }\n}"));

        ConfigList channels = page.child_list("channels");
        channels.append(QStringLiteral("RPM"));
        QCOMPARE(page.list("channels")->size(), 1);
        // A lookup by the wrong kind gives an empty optional, just as a missing key does in the
        // next line. Neither one creates an entry.
        QVERIFY(!page.map("channels"));
        QVERIFY(!page.list("missing"));
    }

    void deep_copy_is_independent()
    {
        ConfigMap original = ConfigMap::from_json(R"({"a": {"b": [1, {"c": 2}]}})");
        ConfigMap copy = original.deep_copy();
        QVERIFY(copy == original);
        QVERIFY(!copy.is_same(original));
        // The map taken out of the list is a temporary, yet the edit lasts because it shares the
        // copy's data. Had deep_copy stopped at the outer level, this would change the original
        // too.
        copy.map("a")->list("b")->at(1).value<ConfigMap>().set_value("c", 3);
        copy.map("a")->list("b")->append(4);
        QCOMPARE(original.map("a")->list("b")->size(), 2);
        QCOMPARE(original.map("a")->list("b")->at(1).value<ConfigMap>().value("c"), QVariant(qint64(2)));
        QVERIFY(copy != original);
    }

    void equality_and_plain_snapshots()
    {
        const ConfigMap a = ConfigMap::from_json(R"({"x": 1, "y": [1.0, null], "z": {"k": "v"}})");
        const ConfigMap b = ConfigMap::from_json(R"({"z": {"k": "v"}, "y": [1, null], "x": 1.0})");
        QVERIFY(a == b); // content, numbers by value, key order aside
        // Inside a variant the comparison must still go by content, not by whether both hold the
        // same shared map.
        QVERIFY(QVariant::fromValue(a) == QVariant::fromValue(b));
        QVERIFY(a != ConfigMap::from_json(R"({"x": 1, "y": [1.0, null], "z": {"k": "w"}})"));

        // The snapshot turns nested maps and lists into plain Qt containers, so it is safe to hand
        // to code that doesn't know the shared types.
        const QVariantMap plain = a.to_variant_map();
        QCOMPARE(plain.value("z").typeId(), int(QMetaType::QVariantMap));
        QCOMPARE(plain.value("y").typeId(), int(QMetaType::QVariantList));
        QCOMPARE(json::write(plain), json::write(QVariant::fromValue(a)));
        QVERIFY(ConfigMap::from_variant_map(plain) == a);
        QCOMPARE(as_config_map(QVariant(plain))->value("x"), QVariant(qint64(1)));
        // A variant that already holds a shared map gives back that very map, while a plain one is
        // converted. Edits through the result reach the source in the first case.
        QVERIFY(as_config_map(QVariant::fromValue(a))->is_same(a));
        QVERIFY(!as_config_map(QVariant(3)));
    }

    void list_operations()
    {
        ConfigList l;
        l.append(1);
        l.insert(0, QStringLiteral("first"));
        // An insert position past the end appends. The list goes from [1] to ["first", 1] to
        // ["first", 1, 3.0], and set(1, 2) then replaces the middle item.
        l.insert(99, 3.0);
        l.set(1, 2);
        l.set(7, 9); // outside: ignored
        QCOMPARE(json::write(QVariant::fromValue(l), json::Style::Inline), QByteArray(R"(["first", 2, 3.0])"));
        l.remove_at(0);
        l.remove_at(5);
        QCOMPARE(l.size(), 2);
        // Reading outside the list returns an invalid variant, which differs from a stored JSON
        // null.
        QVERIFY(!l.at(5).isValid());
        ConfigList same = l;
        same.clear();
        QVERIFY(l.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
