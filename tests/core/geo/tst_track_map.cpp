/*
 * Checks that a track record in JSON becomes a TrackMap and goes back again without loss, and that
 * records which can't be used are turned away with the right kind of error. The cases share one
 * record read from the test data: a test loads a fresh copy, changes a key where it needs a
 * special case, and passes the object to from_dict. The last test leaves that record and reads the
 * default track files from the source tree, so it depends on the folder layout there as well as on
 * the parser.
 */
#include "core/track/track_map.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace brimla;

namespace {

QJsonObject stage_record()
{
    // The path is built at compile time from BRIMLA_TEST_DATA_DIR, so the test can run from any
    // working directory. A missing file ends the run through qFatal, because an empty object would
    // make later cases fail for misleading reasons.
    QFile f(QStringLiteral(BRIMLA_TEST_DATA_DIR "/stage.json"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data");
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

class TestTrackMap : public QObject
{
    Q_OBJECT

private slots:
    void full_name_data()
    {
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<QString>("expected");
        // Without a configuration the name keeps a trailing space, and a configuration of blanks
        // counts as none. Code that shows or compares the full name has to expect that space.
        QTest::newRow("none") << QString() << "North Loop ";
        QTest::newRow("blank") << "  " << "North Loop ";
        QTest::newRow("short") << "Short" << "North Loop (Short)";
    }
    void full_name()
    {
        QFETCH(QString, configuration);
        QFETCH(QString, expected);
        TrackMap t;
        t.name = QStringLiteral("North Loop");
        t.configuration = configuration;
        QCOMPARE(t.full_name(), expected);
    }

    void reads_and_writes_the_map_form()
    {
        const TrackMap t = TrackMap::from_dict(stage_record());
        QCOMPARE(t.track_id, QStringLiteral("stage1"));
        // short_id is a number of seconds derived from the created text. The refused records below
        // show that from_dict needs it to be readable and above zero.
        QCOMPARE(t.short_id(), 1556704800);
        QCOMPARE(t.length, 5.2);
        QVERIFY(t.custom);
        QCOMPARE(t.map_points.size(), 3);
        QCOMPARE(*t.centerpoint(), GeoPoint(38.84, -105.04));
        QVERIFY(t.is_stage_track());
        QCOMPARE(t.to_string(), QStringLiteral("Pine Bluff Hill Climb : (stage1)"));

        // The map form round-trips and always writes the lists.
        const QJsonObject d = t.to_dict();
        // Comparing whole objects means a key dropped, added or retyped on the way through
        // from_dict and to_dict fails here, even when no single check above names it.
        QCOMPARE(d, stage_record());
        TrackMap bare;
        bare.track_id = QStringLiteral("x");
        const QJsonObject b = bare.to_dict();
        // The two optional points are left out when unset, while the lists are written empty and
        // created is written as null. A reader of the map form must accept these three ways of
        // saying nothing.
        QVERIFY(!b.contains(QLatin1String("start_finish")));
        QVERIFY(!b.contains(QLatin1String("finish")));
        QCOMPARE(b.value(QLatin1String("track_map_array")), QJsonValue(QJsonArray()));
        QCOMPARE(b.value(QLatin1String("sector_points")), QJsonValue(QJsonArray()));
        QCOMPARE(b.value(QLatin1String("name")).toString(), QStringLiteral("Track"));
        QVERIFY(b.value(QLatin1String("created")).isNull());
    }

    void sector_and_finish_points()
    {
        const TrackMap stage = TrackMap::from_dict(stage_record());
        // A negative index still gives a sector point. Index 5 falls back to the finish, as does
        // an entry whose own point isn't valid.
        QCOMPARE(*stage.get_sector_point(-3), GeoPoint(38.845, -105.035));
        QCOMPARE(*stage.get_sector_point(1), GeoPoint(38.86, -105.02)); // invalid point: the finish
        QCOMPARE(*stage.get_sector_point(5), GeoPoint(38.86, -105.02));

        QJsonObject circuit = stage_record();
        // The key is present here but the point 0, 0 doesn't count as a finish. The track then
        // becomes a circuit, and its start/finish point serves as the finish and as the fallback
        // for sectors.
        circuit.insert(QStringLiteral("finish"), QJsonArray{0.0, 0.0}); // not valid
        const TrackMap c = TrackMap::from_dict(circuit);
        QVERIFY(c.is_circuit_track());
        QCOMPARE(*c.get_finish_point(), GeoPoint(38.84, -105.04));
        QCOMPARE(*c.get_sector_point(5), GeoPoint(38.84, -105.04));

        circuit.remove(QStringLiteral("finish"));
        // An empty text in place of the point pair is read as no point instead of raising an
        // error. With the finish removed too, the sector lookup has nothing left to fall back on
        // and returns an empty optional.
        circuit.insert(QStringLiteral("start_finish"), QString());
        const TrackMap empty = TrackMap::from_dict(circuit);
        QVERIFY(!empty.start_finish_point.has_value());
        QVERIFY(!empty.get_sector_point(9).has_value());
    }

    void refused_records_data()
    {
        QTest::addColumn<QJsonValue>("created");
        // Undefined marks the row in which refused_records removes the key, so a missing created
        // is tested apart from an explicit null.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue();
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("yesterday"));
        // The epoch converts to 0 seconds and the next row to -3600. Both parse as dates but are
        // refused, so a short_id has to be positive.
        QTest::newRow("the epoch itself") << QJsonValue(QStringLiteral("1970-01-01T00:00:00Z"));
        QTest::newRow("before the epoch") << QJsonValue(QStringLiteral("1969-12-31T23:00:00Z"));
    }
    void refused_records()
    {
        QFETCH(QJsonValue, created);
        QJsonObject o = stage_record();
        if (created.isUndefined())
            o.remove(QStringLiteral("created"));
        else
            o.insert(QStringLiteral("created"), created);
        try {
            TrackMap::from_dict(o);
            QFAIL("not refused");
        } catch (const TrackMapRefused &e) {
            QCOMPARE(e.text(), QStringLiteral("Could not parse trackMap: short_id is invalid"));
        }
    }

    void malformed_records_are_ordinary_errors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("short outline pair") << "track_map_array" << QJsonValue(QJsonArray{QJsonArray{1.0}});
        QTest::newRow("null in sector pair") << "sector_points" << QJsonValue(QJsonArray{QJsonArray{1.0, QJsonValue()}});
        QTest::newRow("outline not a list") << "track_map_array" << QJsonValue(5);
        QTest::newRow("length text") << "length" << QJsonValue(QStringLiteral("long"));
        QTest::newRow("name list") << "name" << QJsonValue(QJsonArray{1});
    }
    void malformed_records_are_ordinary_errors()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject o = stage_record();
        o.insert(key, value);
        bool refused = false;
        bool failed = false;
        // The narrower type is caught first. If a refusal can also be caught as a TrackMapError,
        // the reverse order would count it as an ordinary failure and hide the difference this
        // test is about.
        try {
            TrackMap::from_dict(o);
        } catch (const TrackMapRefused &) {
            refused = true;
        } catch (const TrackMapError &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(!refused);
    }

    void create_new()
    {
        const TrackMap a = TrackMap::create_new();
        const TrackMap b = TrackMap::create_new();
        static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
        QVERIFY2(hex32.match(a.track_id).hasMatch(), qPrintable(a.track_id));
        // Without dashes the first two groups of a UUID take 8 + 4 = 12 digits, so index 12 is the
        // first digit of the third group, which holds the version.
        QCOMPARE(a.track_id.at(12), QLatin1Char('1')); // version 1
        QVERIFY(a.track_id != b.track_id);
        QVERIFY(a.short_id() > 1700000000);
        QVERIFY(!(a == b));
    }

    // Every authored default track reads back, and the set holds what the
    // track rows and the stage views need.
    void authored_default_tracks()
    {
        const QDir dir(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/defaults_src/tracks"));
        const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
        QVERIFY(files.size() >= 10 && files.size() <= 30);
        int stages = 0;
        for (const QString &name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const TrackMap t = TrackMap::from_dict(QJsonDocument::fromJson(f.readAll()).object());
            // The file name has to be the track_id plus the extension, so renaming a default track
            // means changing both.
            QCOMPARE(t.track_id + QStringLiteral(".json"), name);
            QVERIFY(t.map_points.size() > 50);
            QVERIFY(GeoPoint::is_valid(t.start_finish_point));
            QVERIFY(!t.sector_points.isEmpty());
            QVERIFY(t.length > 0);
            QVERIFY(t.short_id() > 0);
            QVERIFY(time_to_epoch_ok(t.updated));
            QVERIFY(!t.country_code.isEmpty());
            // The country code is lowered before the lookup, because flag files have lower-case
            // names and some file systems tell the cases apart.
            QVERIFY2(QFile::exists(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/flags/%1.png").arg(t.country_code.toLower())),
                     qPrintable(t.country_code));
            stages += t.is_stage_track() ? 1 : 0;
        }
        QVERIFY(stages >= 1);
        QVERIFY(QFile::exists(QStringLiteral(BRIMLA_SOURCE_DIR "/resource/flags/blank.png")));
    }

private:
    // Borrows the conversion behind short_id by placing the text in created, so updated is held to
    // the same rule of a readable time after the epoch.
    static bool time_to_epoch_ok(const QString &text)
    {
        TrackMap t;
        t.created = text;
        return t.short_id() > 0;
    }
};

QTEST_GUILESS_MAIN(TestTrackMap)
#include "tst_track_map.moc"
