// Lap data in a process whose channel catalogue was never seeded, started from a working
// folder without resource/: nothing here seeds the catalogue before the cases that need it
// to be absent.
#include "core/data/system_channels.h"
#include "core/lapdata/lap_data.h"
#include "core/util/logger.h"
#include "tests/core/net/raw_http_server.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace brimla;

namespace {

// RPM is in both lines and Speed only in the first, so a lap built from this has to hold Speed at
// 50 for the second line. That is why both channels are expected to have length 2.
const QByteArray STREAM = "{\"values\":[{\"name\":\"RPM\",\"value\":1000},{\"name\":\"Speed\",\"value\":50}]}\n"
                          "{\"values\":[{\"name\":\"RPM\",\"value\":1100}]}\n";

// Covers both channels that STREAM carries. The units and maxima differ from the catalogue's on
// purpose of the checks: RPM is "1/min" up to 9000 here, but "rpm" up to 10000 once the catalogue
// is seeded, so a result shows which source it came from.
LapData::MetaMap complete_meta()
{
    LapData::MetaMap meta;
    meta.insert("RPM", make_channel_meta(ChannelMeta("RPM", "1/min", 0, 9000, 0)));
    meta.insert("Speed", make_channel_meta(ChannelMeta("Speed", "km/h", 0, 320, 1)));
    return meta;
}

// Counts log lines, not occurrences: a line holding the text twice still counts once. The history
// is cleared before each test function, so the count covers the current one only.
int lines_containing(const QString &text)
{
    int n = 0;
    for (const QString &line : Logger::history())
        n += line.contains(text) ? 1 : 0;
    return n;
}

// Builds a recorded lap on a worker thread, as the dashboard does, while this thread serves.
std::unique_ptr<LapData> load_on_worker(const LapData::MetaMap &meta, const QString &uri, QString *error)
{
    // Stays null when the constructor throws, in which case the message is left in *error. Callers
    // check the pointer first and print the error.
    std::unique_ptr<LapData> lap;
    std::atomic<bool> done = false;
    // An exception leaving a thread function ends the process, so a failed load has to be caught
    // here and handed over as text.
    std::thread worker([&] {
        try {
            lap = std::make_unique<LapData>(meta, SourceRef(3, 42), uri, "Car 7");
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
        // Set after the catch block, so that a failed load ends the waiting loop too.
        done = true;
    });
    // A plain join here would stop this thread's event loop, and the server's replies with it,
    // while the worker waits for the lap. Each pass handles events for up to 10 ms before looking
    // at the flag again.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    return lap;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and the catalogue is shared by the whole
// process. A case that seeds it has to stay below those that expect existing_instance() to be
// null.
class tst_LapDataUnseeded : public QObject
{
    Q_OBJECT

    QTemporaryDir m_empty_folder;
    QString m_previous_folder;
    // Created in initTestCase, so lap_uri() can be called only from then on.
    std::unique_ptr<RawHttpServer> m_server;

    QString lap_uri() const { return QStringLiteral("http://127.0.0.1:%1/lap/3").arg(m_server->port()); }

private slots:
    void initTestCase()
    {
        Logger::install();
        m_previous_folder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_empty_folder.path()));
        QVERIFY(!QFileInfo::exists("resource"));
        // Gives the same two lines for any request, so the path in lap_uri() does not affect the
        // data.
        m_server = std::make_unique<RawHttpServer>([](const RawHttpRequest &) {
            return RawHttpResponse::with(200, "OK", "application/x-json-stream", STREAM);
        });
    }
    // Leaves the temporary folder before the test object, and the folder with it, is destroyed.
    void cleanupTestCase() { QDir::setCurrent(m_previous_folder); }
    void init() { Logger::clear_history(); }

    void complete_metadata_never_asks_for_the_catalogue()
    {
        QString error;
        const auto recorded = load_on_worker(complete_meta(), lap_uri(), &error);
        QVERIFY2(recorded, qPrintable(error));
        QCOMPARE(recorded->get_len("RPM"), std::optional<int>(2));
        QCOMPARE(recorded->get_len("Speed"), std::optional<int>(2));
        QCOMPARE(recorded->channel_data().value("Speed")->units, QString("km/h"));
        QCOMPARE(recorded->channel_data().value("Speed")->max, 320.0);

        LapData live(complete_meta(), SourceRef::live(42));
        QCOMPARE(live.append_lapdata(QJsonArray{QJsonObject{{"name", "RPM"}, {"value", 1.0}}}), std::make_pair(1, 5999));

        // Two separate signs that the catalogue was left alone: nothing was logged about it, and
        // no instance came into being for the recorded or the live lap.
        QCOMPARE(lines_containing("SystemChannels:"), 0);
        QCOMPARE(SystemChannels::existing_instance(), nullptr);
    }

    void missing_metadata_without_a_catalogue_takes_the_defaults()
    {
        LapData::MetaMap meta = complete_meta();
        // A null entry names a channel without giving its metadata. Gear and OilTemp are not in
        // STREAM either, yet they must still be listed among the lap's channels, after the two
        // that have data.
        meta.insert("Gear", nullptr);
        meta.insert("OilTemp", nullptr);
        QString error;
        const auto recorded = load_on_worker(meta, lap_uri(), &error);
        QVERIFY2(recorded, qPrintable(error));
        QCOMPARE(recorded->get_channels(), QStringList({"RPM", "Speed", "Gear", "OilTemp"}));
        const ChannelData &gear = *recorded->channel_data().value("Gear");
        QCOMPARE(gear.units, QString());
        QCOMPARE(gear.min, 0.0);
        QCOMPARE(gear.max, 100.0);
        QCOMPARE(gear.precision, 0);
        // The fallback applies channel by channel: RPM came with metadata and keeps its 9000
        // instead of the default 100.
        QCOMPARE(recorded->channel_data().value("RPM")->max, 9000.0);
        // One clear line for the lap, naming the channels that fell back.
        QCOMPARE(lines_containing("WARNING LapData: the channel catalogue is not available ("), 1);
        QVERIFY(Logger::history_text().contains("default metadata for Gear, OilTemp"));

        // Built after the warning was counted, so the count of one concerns the recorded lap
        // alone.
        LapData live(meta, SourceRef::live(42));
        QCOMPARE(live.channel_data().value("OilTemp")->max, 100.0);
        QCOMPARE(SystemChannels::existing_instance(), nullptr);
    }

    // Runs last: it seeds the process-wide catalogue, as the application does at start-up.
    void seeded_catalogue_fills_missing_metadata()
    {
        SystemChannels *seeded = SystemChannels::seed_instance(QStringLiteral(BRIMLA_BASE_DIR));
        QCOMPARE(SystemChannels::existing_instance(), seeded);
        QCOMPARE(SystemChannels::get_instance(), seeded); // from a folder without resource/
        QCOMPARE(seeded->base_dir(), QStringLiteral(BRIMLA_BASE_DIR));

        LapData::MetaMap meta = complete_meta();
        // Replaces the complete RPM entry with a null one, so the 9000 is gone and the values
        // below can come only from the catalogue.
        meta.insert("RPM", nullptr);
        LapData live(meta, SourceRef::live(42));
        QCOMPARE(live.channel_data().value("RPM")->units, QString("rpm"));
        QCOMPARE(live.channel_data().value("RPM")->max, 10000.0);
        QCOMPARE(lines_containing("the channel catalogue is not available"), 0);

        // Seeding again keeps the catalogue; another folder is named in a warning.
        QCOMPARE(SystemChannels::seed_instance(QStringLiteral(BRIMLA_BASE_DIR)), seeded);
        // Has to be checked before the next call, which does log a warning: the history grows
        // throughout the test function.
        QCOMPARE(lines_containing("WARNING SystemChannels:"), 0);
        QCOMPARE(SystemChannels::seed_instance(m_empty_folder.path()), seeded);
        QCOMPARE(lines_containing("WARNING SystemChannels: the channel catalogue was read from"), 1);
    }
};

QTEST_GUILESS_MAIN(tst_LapDataUnseeded)
#include "tst_lap_data_unseeded.moc"
