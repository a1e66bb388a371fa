// Record readers, pages and redirects read from decoded JSON answers.
#include "service_client/brimla_login.h"
#include "service_client/brimla_records.h"

#include <QJsonDocument>
#include <QMetaProperty>
#include <QTest>

using namespace brimla;

namespace {

// Parses a fixture into the variant form that the readers take: an object becomes a QVariantMap,
// an array a QVariantList. Text that isn't JSON ends the whole run through qFatal, so a typo in a
// fixture can't be mistaken for a record that a reader refuses.
QVariant json(const char *text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return document.toVariant();
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// with the same name without that ending. The class has no fields, so no test depends on what
// another left behind.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void account_features_data();
    void account_features();
    void account_requires_every_key();
    void event_with_only_id_and_uri();
    void eventdevice_channels_default_empty();
    void device_private_truth_data();
    void device_private_truth();
    void user_optional_and_required();
    void lap_and_preset_fields();
    void token_reads_three_keys();
    void pages();
    void page_names();
    void redirects();
    void records_are_gadgets();
};

void TestRecords::account_features_data()
{
    // The column is a QVariant and not a QString, so that one row can pass a map where the answer
    // normally carries JSON as text.
    QTest::addColumn<QVariant>("features");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("has");
    QTest::newRow("true") << QVariant(QStringLiteral("{\"private_data\": true}")) << QStringLiteral("private_data") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(QStringLiteral("{\"private_data\": false}")) << QStringLiteral("private_data") << QVariant(true) << false;
    // The stored value equals the expected one here, and the answer is still no: a match alone
    // isn't enough when the feature is switched off.
    QTest::newRow("asked false") << QVariant(QStringLiteral("{\"private_data\": false}")) << QStringLiteral("private_data") << QVariant(false) << false;
    QTest::newRow("absent") << QVariant(QStringLiteral("{\"other\": true}")) << QStringLiteral("private_data") << QVariant(true) << false;
    // Text that can't be parsed, in this row and the next, means no features. It doesn't make the
    // account itself unreadable.
    QTest::newRow("empty text") << QVariant(QString()) << QStringLiteral("private_data") << QVariant(true) << false;
    QTest::newRow("not json") << QVariant(QStringLiteral("private_data")) << QStringLiteral("private_data") << QVariant(true) << false;
    // Only JSON held in a text is looked into. A map with the right key and the value true still
    // counts as no feature.
    QTest::newRow("json object, not text") << QVariant(QVariantMap{{"private_data", true}}) << QStringLiteral("private_data") << QVariant(true) << false;
    // The number 1 matches an expected true, so the comparison isn't strict about the type.
    QTest::newRow("one counts as true") << QVariant(QStringLiteral("{\"private_data\": 1}")) << QStringLiteral("private_data") << QVariant(true) << true;
    QTest::newRow("text value") << QVariant(QStringLiteral("{\"plan\": \"pro\"}")) << QStringLiteral("plan") << QVariant(QStringLiteral("pro")) << true;
    // The key is present, but "pro" is not "basic": has_feature() compares values and doesn't just
    // look for the key.
    QTest::newRow("other text") << QVariant(QStringLiteral("{\"plan\": \"pro\"}")) << QStringLiteral("plan") << QVariant(QStringLiteral("basic")) << false;
}

void TestRecords::account_features()
{
    QFETCH(QVariant, features);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    QFETCH(bool, has);
    // Holds the keys an account needs except "features", which is inserted as a variant below so
    // that the type chosen by the row reaches the reader unchanged.
    QVariantMap answer = json(R"({"id": 3, "username": "u", "email": "e", "account_type": "pro", "devices_uri": "d",
                                  "exports_uri": "x", "streams_uri": "s", "user_uri": "uu", "events_uri": "ev"})").toMap();
    answer.insert(QStringLiteral("features"), features);
    const BrimlaAccount account = get_account_from_json(answer);
    QCOMPARE(account.has_feature(key, expected), has);
    // A field next to the features is checked as well, since unreadable features must leave the
    // rest of the record intact.
    QCOMPARE(account.user_uri, QStringLiteral("uu"));
}

void TestRecords::account_requires_every_key()
{
    const QVariantMap full = json(R"({"id": 3, "username": "u", "email": "e", "account_type": "pro", "features": "{}",
                                      "devices_uri": "d", "exports_uri": "x", "streams_uri": "s", "user_uri": "uu",
                                      "events_uri": "ev"})").toMap();
    // Drops one of the ten keys at a time from a fresh copy, so a throw can only come from that
    // key. That an answer with all ten is accepted is shown by account_features().
    for (const QString &key : full.keys()) {
        QVariantMap partial = full;
        partial.remove(key);
        QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_account_from_json(partial));
    }
    // An answer that is no object at all, such as a list or an invalid variant, must end in the
    // same exception as a missing key, so callers need to handle only one type.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_account_from_json(QVariant(QVariantList{})));
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_account_from_json(QVariant()));
}

void TestRecords::event_with_only_id_and_uri()
{
    const BrimlaEvent event = get_event_from_json(json(R"({"id": 7, "URI": "http://h/api/v1/events/7", "title": null})"));
    QCOMPARE(event.event_id, QVariant(qlonglong(7)));
    QCOMPARE(event.uri, QStringLiteral("http://h/api/v1/events/7"));
    // Qt turns a JSON null into a valid variant holding nullptr. The reader has to map it to an
    // invalid one, so that a null title and the absent venue_id below look the same to callers.
    QVERIFY(!event.title.isValid());
    QVERIFY(!event.venue_id.isValid());
    QVERIFY(!event.private_.isValid());
    // The id alone is not enough; without "URI" the event is refused.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_event_from_json(json(R"({"id": 7})")));
}

void TestRecords::eventdevice_channels_default_empty()
{
    const BrimlaEventDevice bare = get_eventdevice_from_json(json(R"({"id": "a1", "URI": "u"})"));
    // A missing list reads as an empty one, so callers can loop over channels without testing for
    // its presence.
    QVERIFY(bare.channels.isEmpty());
    // The id is kept as it came, text here and the number 1 in the next record, which is why the
    // field is a variant.
    QCOMPARE(bare.eventdevice_id, QVariant(QStringLiteral("a1")));
    const BrimlaEventDevice full = get_eventdevice_from_json(
        json(R"({"id": 1, "URI": "u", "channels": [{"name": "RPM", "min": 0, "max": 9000, "precision": 0, "units": "rpm"}],
                 "comp_number": "11", "laps_uri": "l"})"));
    QCOMPARE(full.channels.size(), 1);
    QCOMPARE(full.channels.first().toMap().value("name").toString(), QStringLiteral("RPM"));
    QCOMPARE(full.comp_number, QVariant(QStringLiteral("11")));
}

void TestRecords::device_private_truth_data()
{
    // Covers how "private" becomes a plain bool: absent, null, empty text and 0 give false, while
    // 1 and true give true. None of these rows may throw, so the key is optional.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("is_private");
    QTest::newRow("absent") << QByteArray(R"({"id": 1, "URI": "u"})") << false;
    QTest::newRow("null") << QByteArray(R"({"id": 1, "URI": "u", "private": null})") << false;
    QTest::newRow("empty") << QByteArray(R"({"id": 1, "URI": "u", "private": ""})") << false;
    QTest::newRow("zero") << QByteArray(R"({"id": 1, "URI": "u", "private": 0})") << false;
    QTest::newRow("one") << QByteArray(R"({"id": 1, "URI": "u", "private": 1})") << true;
    QTest::newRow("true") << QByteArray(R"({"id": 1, "URI": "u", "private": true})") << true;
}

void TestRecords::device_private_truth()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, is_private);
    // constData() ends in a null byte, which json() relies on to find the end of the text.
    QCOMPARE(get_device_from_json(json(answer.constData())).private_, is_private);
}

void TestRecords::user_optional_and_required()
{
    const char *answer = R"({"id": 2, "URI": "u2", "username": "pc", "name": "Pit", "description": "", "avatar_url": "a",
                             "profile_image_url": "p", "permalink": "pc", "links": ["x", ""], "friendships_uri": "f",
                             "followers_uri": "fo", "events_uri": "e", "venues_uri": "v"})";
    const BrimlaUser user = get_user_from_json(json(answer));
    // This is the one link the answer leaves out, and it may be missing; "links", removed further
    // down, may not.
    QVERIFY(!user.friendship_uri.isValid());
    // The empty second entry must survive, because dropping it would change the number and the
    // positions of the links.
    QCOMPARE(user.links, (QStringList{"x", ""}));
    QVariantMap without_links = json(answer).toMap();
    without_links.remove(QStringLiteral("links"));
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_user_from_json(without_links));
    QVariantMap followed = json(answer).toMap();
    followed.insert(QStringLiteral("friendship_uri"), QStringLiteral("fr/9"));
    QCOMPARE(get_user_from_json(followed).friendship_uri, QVariant(QStringLiteral("fr/9")));
}

void TestRecords::lap_and_preset_fields()
{
    // The lap has no "aggregates" key, which is optional.
    const BrimlaLap lap = get_lap_from_json(json(R"({"URI": "l", "raw_data_uri": "r", "lap_number": 3,
                                                     "end_time": "2026-01-03T09:12:00Z", "lap_time": 1.5})"));
    QCOMPARE(lap.lap_time.toDouble(), 1.5);
    QVERIFY(!lap.aggregates.isValid());
    // Only "end_time" and "aggregates" are missing here, and the lap above shows that the second
    // may be, so the throw is due to "end_time".
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_lap_from_json(json(R"({"URI": "l", "raw_data_uri": "r", "lap_number": 3, "lap_time": 1})")));
    // The laps list builds live laps itself, fields in this order.
    const BrimlaLap live{QString(), QStringLiteral("http://h/event/1/device/2/lap/3"), 3, QStringLiteral("t"), QVariant(), 1.25};
    // The initialisers go by position, so a field added or moved ahead of raw_data_uri or lap_time
    // would put these values elsewhere. The address and 1.25 are checked to catch that.
    QCOMPARE(live.raw_data_uri, QStringLiteral("http://h/event/1/device/2/lap/3"));
    QCOMPARE(live.lap_time.toDouble(), 1.25);

    const BrimlaPreset preset = get_preset_from_json(json(R"({"id": 5, "URI": "p", "updated": "2025-08-01T00:00:00Z",
                                                              "created": "2025-07-01T00:00:00Z", "preset_data": {"a": 1},
                                                              "type": "brimla_dash"})"));
    // The two times differ by a month, so a reader that swapped the fields would be noticed.
    QCOMPARE(preset.updated.toString(), QStringLiteral("2025-08-01T00:00:00Z"));
    QCOMPARE(preset.created.toString(), QStringLiteral("2025-07-01T00:00:00Z"));
    QCOMPARE(preset.preset_data.toMap().value("a").toInt(), 1);
    QCOMPARE(preset.type.toString(), BrimlaPreset::MAPPING_TYPE_BRIMLA_DASH);
    // Pins the exact text of the constants, because they are compared with the type read from an
    // answer, as in the check above.
    QCOMPARE(BrimlaPreset::MAPPING_TYPE_OBDII, QStringLiteral("obd2"));
    QCOMPARE(BrimlaPreset::MAPPING_TYPE_QUARVEL_ALPHA, QStringLiteral("QVA"));
}

void TestRecords::token_reads_three_keys()
{
    // "expires_in" and "refresh_token" are extra keys, which the reader has to ignore and not
    // refuse.
    const BrimlaToken token = get_token_from_json(json(R"({"access_token": "a", "token_type": "bearer", "created_at": 17,
                                                           "expires_in": 7200, "refresh_token": "r"})"));
    QCOMPARE(token.token, QStringLiteral("a"));
    QCOMPARE(token.token_type, QStringLiteral("bearer"));
    QCOMPARE(token.created, qint64(17));
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_token_from_json(json(R"({"access_token": "a", "token_type": "b"})")));
    // A time beyond 64 bits is refused rather than converted without a check.
    QCOMPARE(get_token_from_json(json(R"({"access_token": "a", "token_type": "b", "created_at": 1.7e9})")).created,
             qint64(1700000000));
    // 1e300 is a valid JSON number but far above the largest qint64, about 9.22e18. Casting such a
    // double is undefined in C++, so the range must be checked first.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError,
                             get_token_from_json(json(R"({"access_token": "a", "token_type": "b", "created_at": 1e300})")));
}

void TestRecords::pages()
{
    // A page without neighbours simply lacks "nextURI" and "prevURI". Both then read as empty
    // texts, while the payload and the total stay required.
    const BrimlaPagedResponse empty = get_paged_response_from_json(json(R"({"laps": [], "total": 0})"), QStringLiteral("laps"));
    QVERIFY(empty.payload.isEmpty());
    QCOMPARE(empty.total, 0);
    QVERIFY(empty.next_uri.isEmpty());
    QVERIFY(empty.prev_uri.isEmpty());

    const BrimlaPagedResponse page = get_paged_response_from_json(
        json(R"({"events": [{"id": 1, "URI": "a"}, {"id": 2, "URI": "b"}], "total": 30, "nextURI": "n", "prevURI": "p"})"),
        QStringLiteral("events"));
    // events() turns the payload into typed records and keeps their order, so "b" is at index 1.
    QCOMPARE(page.events().size(), 2);
    QCOMPARE(page.events().at(1).uri, QStringLiteral("b"));
    QCOMPARE(page.total, 30);
    QCOMPARE(page.next_uri, QStringLiteral("n"));
    QCOMPARE(page.prev_uri, QStringLiteral("p"));

    // Follow lists hold users.
    const BrimlaPagedResponse users = get_paged_response_from_json(json(R"({"users": [], "total": 0})"), QStringLiteral("users"));
    QCOMPARE(users.payload_name, QStringLiteral("users"));

    // The key exists and holds a list, yet "things" is not a payload name the reader knows, so the
    // page is refused.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_paged_response_from_json(json(R"({"things": [], "total": 0})"), QStringLiteral("things")));
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_paged_response_from_json(json(R"({"total": 0})"), QStringLiteral("laps")));
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_paged_response_from_json(json(R"({"laps": []})"), QStringLiteral("laps")));
    // One unreadable lap, here with nothing but a "URI", makes the whole page fail; it isn't
    // skipped, which would leave the payload shorter than the service sent.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_paged_response_from_json(json(R"({"laps": [{"URI": "x"}], "total": 1})"), QStringLiteral("laps")));
    // This is 2 to the power of 53, the point up to which a double holds every whole number
    // exactly. It must come through unchanged.
    QCOMPARE(get_paged_response_from_json(json(R"({"laps": [], "total": 9007199254740992})"), QStringLiteral("laps")).total,
             qint64(9007199254740992));
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError,
                             get_paged_response_from_json(json(R"({"laps": [], "total": 1e300})"), QStringLiteral("laps")));
    // Just below the smallest qint64, about -9.22e18, so the lower bound needs its own check
    // beside the upper one.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError,
                             get_paged_response_from_json(json(R"({"laps": [], "total": -9.3e18})"), QStringLiteral("laps")));
}

void TestRecords::page_names()
{
    const BrimlaPagedResponse page = get_paged_response_from_json(
        json(R"({"laps": [{"URI": "l", "raw_data_uri": "r", "lap_number": 1, "end_time": "t", "lap_time": 1.5}], "total": 1})"),
        QStringLiteral("laps"));
    QCOMPARE(page.laps().size(), 1);
    // get() finds the payload under the name the page was read with, next to fixed names such as
    // "total".
    QCOMPARE(page.get(QStringLiteral("laps")).toList().size(), 1);
    QCOMPARE(page.get(QStringLiteral("total")).toLongLong(), 1);
    // A link that is absent gives an invalid variant here, although the field next_uri itself is
    // an empty text.
    QVERIFY(!page.get(QStringLiteral("next_uri")).isValid());
    // Asking a page of laps for events throws instead of giving an empty list, so a mix-up can't
    // pass for a page without results.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, page.events());
    // "users" is a valid payload name, but not the one of this page.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, page.get(QStringLiteral("users")));
}

void TestRecords::redirects()
{
    QCOMPARE(get_redirect_from_json({{"Location", "http://h/api/v1/events/31"}}, QStringLiteral("event")).location,
             QStringLiteral("http://h/api/v1/events/31"));
    // When both spellings are present, the lower-case one wins; the capital one alone is enough,
    // as the check above shows.
    const BrimlaRedirect both = get_redirect_from_json({{"Location", "upper"}, {"location", "lower"}}, QStringLiteral("device"));
    QCOMPARE(both.location, QStringLiteral("lower"));
    QCOMPARE(both.object_type, QStringLiteral("device"));
    // Without either spelling there is nowhere to go, so the reader throws and doesn't return an
    // empty location.
    QVERIFY_THROWS_EXCEPTION(BrimlaRecordError, get_redirect_from_json({{"Content-Type", "text/html"}}, QStringLiteral("event")));
}

void TestRecords::records_are_gadgets()
{
    const BrimlaPagedResponse page = get_paged_response_from_json(json(R"({"venues": [{"id": 4, "URI": "v", "events_uri": "e",
                                                                                       "updated": "u", "created": "c"}], "total": 1})"),
                                                                  QStringLiteral("venues"));
    // value(0) gives an invalid variant for an empty list, so a lost venue fails the type check
    // below instead of reading out of range.
    const QVariant venue = page.payload_variants().value(0);
    // This check must stay ahead of readOnGadget(), which takes a bare pointer and trusts that it
    // points to a BrimlaVenue. QCOMPARE leaves the function when the types differ.
    QCOMPARE(venue.metaType(), QMetaType::fromType<BrimlaVenue>());
    const QMetaObject &meta = BrimlaVenue::staticMetaObject;
    // An unknown name gives index -1 and an invalid property, whose reading is empty. A renamed
    // field therefore fails the comparison with "e".
    const QMetaProperty events_uri = meta.property(meta.indexOfProperty("events_uri"));
    QCOMPARE(events_uri.readOnGadget(venue.constData()).toString(), QStringLiteral("e"));

    // The page itself must be readable by property name too, with its payload arriving as a list.
    const QVariant wrapped = QVariant::fromValue(page);
    const QMetaObject &page_meta = BrimlaPagedResponse::staticMetaObject;
    QCOMPARE(page_meta.property(page_meta.indexOfProperty("payload")).readOnGadget(wrapped.constData()).toList().size(), 1);
    QCOMPARE(page_meta.property(page_meta.indexOfProperty("total")).readOnGadget(wrapped.constData()).toLongLong(), 1);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_service_client_records.moc"
