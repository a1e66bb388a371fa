#include "core/sources/source_ref.h"

#include <QHash>
#include <QSet>
#include <QTest>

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
        QTest::newRow("live pair") << SourceRef::live(42) << SourceRef("live", 42) << true;
        QTest::newRow("number vs live") << SourceRef(7, 42) << SourceRef("live", 42) << false;
        QTest::newRow("number vs its text") << SourceRef(7, 42) << SourceRef("7", 42) << false;
        QTest::newRow("whole float equals int")
            << SourceRef(QVariant(7.0), QVariant(42)) << SourceRef(7, 42) << true;
    }
    void equality()
    {
        QFETCH(SourceRef, a);
        QFETCH(SourceRef, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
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
        QCOMPARE(e.data_index, 12);
        QCOMPARE(e.sourceref, SourceRef(7, 42));
        QVariant v = QVariant::fromValue(e);
        QCOMPARE(v.value<MarkerEvent>().sourceref, SourceRef(7, 42));
    }
};

QTEST_GUILESS_MAIN(TestSources)
#include "tst_sources.moc"
