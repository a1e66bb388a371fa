/*
 * Checks the value types that name a lap of a session and a marker on it. A table of pairs fixes
 * when two references are equal, and the same rows check that equal references hash alike, which
 * the Qt and standard containers depend on. Further tests cover the text form and the passage of a
 * marker through QVariant.
 */
#include "core/sources/source_ref.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <limits>
#include <unordered_set>

using namespace brimla;

class TestSources : public QObject
{
    Q_OBJECT

private slots:
    void equality_data()
    {
        QTest::addColumn<SourceRef>("a");
        QTest::addColumn<SourceRef>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same pair") << SourceRef(7, 42) << SourceRef(7, 42) << true;
        QTest::newRow("other session") << SourceRef(7, 42) << SourceRef(7, 43) << false;
        QTest::newRow("other lap") << SourceRef(7, 42) << SourceRef(8, 42) << false;
        // live() is a shorthand for a reference whose lap is the text "live".
        QTest::newRow("live pair") << SourceRef::live(42) << SourceRef("live", 42) << true;
        QTest::newRow("number vs live") << SourceRef(7, 42) << SourceRef("live", 42) << false;
        // A number and the text of that number stay different, so 7 and "7" are two keys.
        QTest::newRow("number vs its text") << SourceRef(7, 42) << SourceRef("7", 42) << false;
        // A floating-point value without a fraction counts as the integer, so 7.0 and 42.0 match 7
        // and 42.
        QTest::newRow("whole float equals int")
            << SourceRef(QVariant(7.0), QVariant(42)) << SourceRef(7, 42) << true;
        // The largest unsigned 64-bit value has the same bits as -1 in signed form. A plain cast
        // to signed before comparing would make the two equal.
        QTest::newRow("huge unsigned id is not -1")
            << SourceRef(QVariant(7), QVariant(std::numeric_limits<qulonglong>::max())) << SourceRef(7, -1) << false;
        QTest::newRow("huge unsigned ids alike")
            << SourceRef(QVariant(7), QVariant(std::numeric_limits<qulonglong>::max()))
            << SourceRef(QVariant(7), QVariant(std::numeric_limits<qulonglong>::max())) << true;
    }
    void equality()
    {
        QFETCH(SourceRef, a);
        QFETCH(SourceRef, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        // Only equal references must share a hash. Unequal ones may collide, so nothing is asked
        // of them.
        if (equal) {
            QCOMPARE(qHash(a), qHash(b));
            QCOMPARE(std::hash<SourceRef>()(a), std::hash<SourceRef>()(b));
        }
    }

    void keys_of_maps_and_sets()
    {
        QHash<SourceRef, QString> colours;
        colours.insert(SourceRef(7, 42), QStringLiteral("red"));
        QCOMPARE(colours.value(SourceRef(7, 42)), QStringLiteral("red"));
        QVERIFY(!colours.contains(SourceRef(7, 43)));

        QSet<SourceRef> set{SourceRef(7, 42), SourceRef(7, 42)};
        QCOMPARE(set.size(), 1);
        // The plain and the QVariant constructor must give the same key, or the set would hold two
        // entries.
        std::unordered_set<SourceRef> std_set{SourceRef(7, 42), SourceRef(QVariant(7), QVariant(42))};
        QCOMPARE(std_set.size(), size_t(1));
    }

    void text_form_data()
    {
        QTest::addColumn<SourceRef>("ref");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("live");
        QTest::newRow("live") << SourceRef::live(42) << "live_42" << true;
        QTest::newRow("recorded") << SourceRef(7, 42) << "7_42" << false;
        // The session may be text as well as a number, and it goes into the text form as it
        // stands.
        QTest::newRow("text session") << SourceRef(QVariant(3), QVariant(QStringLiteral("ab12"))) << "3_ab12" << false;
    }
    void text_form()
    {
        QFETCH(SourceRef, ref);
        QFETCH(QString, text);
        QFETCH(bool, live);
        QCOMPARE(ref.to_string(), text);
        QCOMPARE(ref.is_live(), live);
    }

    void marker_event_holds_its_fields()
    {
        const MarkerEvent e{12, SourceRef(7, 42)};
        QCOMPARE(e.data_index, std::optional<int>(12));
        QVERIFY(e.has_index());
        QCOMPARE(e.sourceref, SourceRef(7, 42));
        // Signals and models carry values as QVariant, so both fields must survive the round trip,
        // including an index that is not set.
        QVariant v = QVariant::fromValue(e);
        QCOMPARE(v.value<MarkerEvent>().sourceref, SourceRef(7, 42));
        QCOMPARE(v.value<MarkerEvent>().data_index, std::optional<int>(12));

        // A marker outside the plotted data of a lap names no sample, which index 0 would.
        const MarkerEvent outside{std::nullopt, SourceRef(7, 42)};
        QVERIFY(!outside.has_index());
        QVERIFY(!QVariant::fromValue(outside).value<MarkerEvent>().data_index.has_value());
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // macro argument separators. Index 0 is a real sample and counts as set.
        QVERIFY((MarkerEvent{0, SourceRef(7, 42)}.has_index()));
        QVERIFY(!MarkerEvent{}.has_index());
    }
};

QTEST_GUILESS_MAIN(TestSources)
#include "tst_sources.moc"
