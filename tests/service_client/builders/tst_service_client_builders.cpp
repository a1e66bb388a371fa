// Every request builder against the dev service: the method, path, query and form bytes
// it received, and what reached the caller's callbacks.
#include "service_client/brimla_api.h"
#include "service_client/brimla_builders.h"
#include "tests/service_client/common/raw_http_server.h"
#include "tools/dev_service/dev_service.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

using namespace brimla;
using brimla::dev::DevService;

namespace {

// Registered in init() before each test; create_answers_from_other_servers() and
// account_null_is_failure_none() register it again with the address of a raw server.
const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Collects what the callbacks of one request report. The on_... functions below each return a
// callback that writes into it by reference, so it has to outlive the request. A test declares it
// on its stack and waits for the answer before returning.
struct Outcome
{
    QString what; // "record", "page", "update", "delete", "redirect", "failure"
    // The meaning depends on "what": a record's first field, the number of entries on a page, the
    // URI of an update or delete, the location of a created object, or the error text.
    QString value;
    // Written on failure; after a successful call it is still empty.
    QString kind;
    int status = 0;
    QString next_uri;
    QString object_type;
    // Shared by the success and failure callbacks, so a request that reported both would show 2
    // and not 1.
    int calls = 0;
};

// Works for any record type with Qt meta properties, so one template serves accounts, events, laps
// and the rest. The type has to be named by the caller, as in on_record<BrimlaLap>(o), because it
// cannot be deduced from the outcome.
template<typename Record>
BrimlaSuccess<Record> on_record(Outcome &outcome)
{
    return [&outcome](const Record &record) {
        ++outcome.calls;
        outcome.what = QStringLiteral("record");
        // The record's first field: its id (or a lap's URI).
        const QMetaProperty first = Record::staticMetaObject.property(0);
        // readOnGadget() reads a property from a plain value type, which has no QObject to ask.
        // Turning it into text lets a numeric id and a URI share one column of the table.
        outcome.value = first.readOnGadget(&record).toString();
    };
}

// Records the number of entries as text, so a page of 20 is compared with "20" in the same column
// as ids and URIs.
BrimlaPageCallback on_page(Outcome &outcome)
{
    return [&outcome](const BrimlaPagedResponse &page) {
        ++outcome.calls;
        outcome.what = QStringLiteral("page");
        outcome.value = QString::number(page.payload.size());
        outcome.next_uri = page.next_uri;
    };
}

// An update hands over the decoded answer together with a URI; the URI is what the rows compare.
BrimlaUpdateCallback on_update(Outcome &outcome)
{
    return [&outcome](const QVariant &answer, const QString &uri) {
        ++outcome.calls;
        outcome.what = QStringLiteral("update");
        outcome.value = uri;
        // The answer has to be a map with a single key. The fields are already filled in at this
        // point, so a failure here marks the test as failed without also making the wait for the
        // call run out.
        QVERIFY(answer.toMap().size() == 1);
    };
}

BrimlaDeleteCallback on_delete(Outcome &outcome)
{
    return [&outcome](const QString &uri) {
        ++outcome.calls;
        outcome.what = QStringLiteral("delete");
        outcome.value = uri;
    };
}

// A create reports where the new object lives and what type it has, not the object itself, so the
// location becomes the value.
BrimlaCreateCallback on_create(Outcome &outcome)
{
    return [&outcome](const BrimlaRedirect &redirect) {
        ++outcome.calls;
        outcome.what = QStringLiteral("redirect");
        outcome.value = redirect.location;
        outcome.object_type = redirect.object_type;
    };
}

// The raw result is turned into text through extract_api_error(), which lets a row state its
// expected error as, for example, "base: is not permitted".
BrimlaFailureCallback on_failure(Outcome &outcome)
{
    return [&outcome](const QString &kind, const QVariant &result, const BrimlaRequestData &data) {
        ++outcome.calls;
        outcome.what = QStringLiteral("failure");
        outcome.kind = kind;
        outcome.status = data.status;
        outcome.value = BrimlaAPI::extract_api_error(result);
    };
}

using Call = std::function<void(const BrimlaToken &token, const QString &base, Outcome &outcome)>;

} // namespace

// Lets a QVariant hold the std::function, which addColumn() and QFETCH() need for the "call"
// column. The macro specializes a Qt template and so has to stand outside the namespace.
Q_DECLARE_METATYPE(Call)

class TestBuilders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builder_wire_forms_data();
    void builder_wire_forms();
    void guards_raise_before_sending();
    void paging_walks_next_uri();
    void presets_next_page_appends_type();
    void create_answered_201_with_location();
    void create_answers_from_other_servers_data();
    void create_answers_from_other_servers();
    void account_null_is_failure_none();
    void invalid_form_is_422();
    void ids_are_path_segments();

private:
    // Built anew by init() for each test and each data row. Ids therefore start from the same
    // generated data every time, which is why separate create rows can expect the same new id.
    std::unique_ptr<DevService> m_service;
    // Issued by the current service, so it has to be renewed together with it.
    BrimlaToken m_token;
};

// Runs before each test function and each data row. The service has to listen before its address
// is registered, and it has to exist before it can issue the token.
void TestBuilders::init()
{
    m_service = std::make_unique<DevService>();
    QVERIFY(m_service->listen() != 0);
    register_brimla_application(APP_ID, QString(), m_service->base_url());
    // The generated user "racer" (id 1) owns most of the generated data.
    m_token = BrimlaToken{m_service->issue_token(1), QStringLiteral("Bearer"), 0};
}

// Stops the service before the next init() creates another, so that changes made by a row, such as
// a deleted event, do not reach the next one.
void TestBuilders::cleanup()
{
    m_service.reset();
    unregister_brimla_application();
}

// Each row holds a function that makes one request, then the method, path, query and body the
// service should receive, and last the callback that should run with its value. "{base}" in a
// value is replaced by the service's address when the row runs, since that is not known as a
// constant. An empty value is not compared.
void TestBuilders::builder_wire_forms_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value");

    // Account and users
    QTest::newRow("account get") << Call([](auto &t, auto &, Outcome &o) {
        // An account request needs no address from the caller, and "expand" is sent as False when
        // it is not given. The record's id is 1 because the token belongs to user 1.
        make_account_get(t, {.success_callback = on_record<BrimlaAccount>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/account" << "expand=False" << QByteArray() << "record" << "1";
    // Booleans are written with a capital letter, as True or False. "quiet" is given as a number
    // here and as text in a later row, and both are sent as quiet=1.
    QTest::newRow("account get expanded, quiet") << Call([](auto &t, auto &, Outcome &o) {
        make_account_get(t, {.expand = true, .quiet = 1, .success_callback = on_record<BrimlaAccount>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/account" << "expand=True&quiet=1" << QByteArray() << "record" << "1";
    QTest::newRow("user get") << Call([](auto &t, auto &b, Outcome &o) {
        make_user_get(t, {.endpoint = b + "/api/v1/users/2", .success_callback = on_record<BrimlaUser>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/users/2" << "expand=False" << QByteArray() << "record" << "2";
    // Shows which fields are left out: an empty description is not sent, and neither is an image
    // name without its data, while the avatar goes out because both parts are given. An empty
    // entry in the links is kept. In the form, a space becomes "+", so the plus sign in "AB+/="
    // has to become %2B or it would be read back as a space.
    QTest::newRow("user update") << Call([](auto &t, auto &b, Outcome &o) {
        make_user_update(t, {.user_uri = b + "/api/v1/users/1", .username = "racer2", .name = "Dana R",
                             .avatar_name = "me.jpg", .avatar_data = "AB+/=", .profile_image_name = "p.jpg",
                             .description = "", .permalink = "dana", .links = {"https://a.b/c d", ""},
                             .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/users/1" << ""
       << QByteArray("user%5Busername%5D=racer2&user%5Bname%5D=Dana+R&user%5Bavatar_name%5D=me.jpg&user%5Bavatar_data%5D=AB%2B%2F%3D"
                     "&user%5Bpermalink%5D=dana&user%5Blinks%5D%5B%5D=https%3A%2F%2Fa.b%2Fc+d&user%5Blinks%5D%5B%5D=")
       << "update" << "{base}/api/v1/users/1";
    // A list holding one empty string still sends a links field with no value. When no links are
    // given, as in the next row, the field is missing altogether.
    QTest::newRow("user update one empty link") << Call([](auto &t, auto &b, Outcome &o) {
        make_user_update(t, {.user_uri = b + "/api/v1/users/1", .name = "x", .description = "", .links = {""},
                             .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/users/1" << "" << QByteArray("user%5Bname%5D=x&user%5Blinks%5D%5B%5D=") << "update"
       << "{base}/api/v1/users/1";
    // The service refuses the current password "old", so this row ends in a failure. The bytes of
    // the form are compared all the same, including the "@" and the slash in their encoded forms.
    QTest::newRow("user update password") << Call([](auto &t, auto &b, Outcome &o) {
        make_user_update(t, {.user_uri = b + "/api/v1/users/1", .email = "d@r.x", .password = "new pw", .current_password = "old",
                             .time_zone = "Europe/Berlin", .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/users/1" << ""
       << QByteArray("user%5Bemail%5D=d%40r.x&user%5Bpassword%5D=new+pw&user%5Bcurrent_password%5D=old&user%5Btime_zone%5D=Europe%2FBerlin")
       << "failure" << "current_password: is invalid";

    // Events
    QTest::newRow("events get") << Call([](auto &t, auto &, Outcome &o) {
        // Events are expanded unless the caller says otherwise, unlike the account. No page size
        // is sent, and the service answers with 20 entries.
        make_events_get(t, {.success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events" << "expand=True" << QByteArray() << "page" << "20";
    // A page size of 1000 is lowered to 100 before sending. A start of 0 is sent, since zero is a
    // value and not the same as no value.
    QTest::newRow("events get paged, titled") << Call([](auto &t, auto &, Outcome &o) {
        make_events_get(t, {.start = 0, .per_page = 1000, .expand = false, .quiet = "1", .title = "Day 1",
                            .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events" << "expand=False&quiet=1&start=0&per_page=100&title=Day+1" << QByteArray() << "page" << "2";
    // Setting "expand" to nullopt drops the parameter, where leaving it alone would send True. A
    // page size of 0 is sent as it is and gives an empty page.
    QTest::newRow("events get, no expand") << Call([](auto &t, auto &, Outcome &o) {
        make_events_get(t, {.per_page = 0, .expand = std::nullopt, .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events" << "per_page=0" << QByteArray() << "page" << "0";
    QTest::newRow("event get") << Call([](auto &t, auto &b, Outcome &o) {
        make_event_get(t, {.event_uri = b + "/api/v1/events/4", .success_callback = on_record<BrimlaEvent>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events/4" << "expand=True" << QByteArray() << "record" << "4";
    // With no venue given, a create sends no venue_id field. Events write the private flag as
    // "true" or "false", while devices and presets write 1 or 0.
    QTest::newRow("event create") << Call([](auto &t, auto &, Outcome &o) {
        make_event_create(t, {.title = "New Day", .start_time = "2026-05-01T09:00:00Z", .end_time = "2026-05-01T17:00:00Z",
                              .private_ = true, .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/events" << ""
       << QByteArray("event%5Btitle%5D=New+Day&event%5Bstart_time%5D=2026-05-01T09%3A00%3A00Z&event%5Bend_time%5D=2026-05-01T17%3A00%3A00Z"
                     "&event%5Bprivate%5D=true")
       << "redirect" << "{base}/api/v1/events/31";
    // The private flag was not given and so is missing from the form. The new id is 31 again, as
    // in the row before, because each row has its own service.
    QTest::newRow("event create at venue") << Call([](auto &t, auto &, Outcome &o) {
        make_event_create(t, {.title = "V", .start_time = "2026-05-01T09:00:00Z", .end_time = "2026-05-01T17:00:00Z",
                              .venue_id = qlonglong(2), .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/events" << ""
       << QByteArray("event%5Btitle%5D=V&event%5Bstart_time%5D=2026-05-01T09%3A00%3A00Z&event%5Bend_time%5D=2026-05-01T17%3A00%3A00Z"
                     "&event%5Bvenue_id%5D=2")
       << "redirect" << "{base}/api/v1/events/31";
    // An update without a venue sends venue_id with an empty value, whereas a create leaves the
    // field out. A caller that wants to keep the venue therefore has to pass its id along, even
    // when it only changes the title.
    QTest::newRow("event update clears venue") << Call([](auto &t, auto &b, Outcome &o) {
        make_event_update(t, {.event_uri = b + "/api/v1/events/1", .title = "Renamed", .success_callback = on_update(o),
                              .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/events/1" << "" << QByteArray("event%5Btitle%5D=Renamed&event%5Bvenue_id%5D=") << "update"
       << "{base}/api/v1/events/1";
    // An empty end_time that was given is sent as an empty field, while the title that was not
    // given is missing. A private flag of false is sent too, so false differs from not given. The
    // service then rejects the empty time.
    QTest::newRow("event update venue, private") << Call([](auto &t, auto &b, Outcome &o) {
        make_event_update(t, {.event_uri = b + "/api/v1/events/1", .start_time = "2026-01-03T08:00:00Z", .end_time = "",
                              .venue_id = qlonglong(3), .private_ = false, .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/events/1" << ""
       << QByteArray("event%5Bstart_time%5D=2026-01-03T08%3A00%3A00Z&event%5Bend_time%5D=&event%5Bvenue_id%5D=3&event%5Bprivate%5D=false")
       << "failure" << "end_time: is not a valid time";
    // A delete has neither query nor body, and its callback receives the full URI that was passed
    // in.
    QTest::newRow("event delete") << Call([](auto &t, auto &b, Outcome &o) {
        make_event_delete(t, {.event_uri = b + "/api/v1/events/2", .success_callback = on_delete(o), .failure_callback = on_failure(o)});
    }) << QByteArray("DELETE") << "/api/v1/events/2" << "" << QByteArray() << "delete" << "{base}/api/v1/events/2";
    // The same request for an event of another user. The error text comes from the service, under
    // the field name "base".
    QTest::newRow("event delete of another") << Call([](auto &t, auto &b, Outcome &o) {
        make_event_delete(t, {.event_uri = b + "/api/v1/events/3", .success_callback = on_delete(o), .failure_callback = on_failure(o)});
    }) << QByteArray("DELETE") << "/api/v1/events/3" << "" << QByteArray() << "failure" << "base: is not permitted";

    // Devices
    QTest::newRow("devices get") << Call([](auto &t, auto &, Outcome &o) {
        // Without an address from the caller, the list goes to the devices path under the
        // registered address.
        make_devices_get(t, {.per_page = 2, .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/devices" << "expand=True&per_page=2" << QByteArray() << "page" << "2";
    QTest::newRow("device get") << Call([](auto &t, auto &b, Outcome &o) {
        make_device_get(t, {.device_uri = b + "/api/v1/devices/3", .success_callback = on_record<BrimlaDevice>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/devices/3" << "expand=True" << QByteArray() << "record" << "3";
    // An avatar name without data is not sent. The private flag is written as 1 here, not as
    // "true" as for events.
    QTest::newRow("device create, avatar name only") << Call([](auto &t, auto &, Outcome &o) {
        make_device_create(t, {.name = "Kart", .private_ = true, .avatar_name = "k.jpg", .failure_callback = on_failure(o),
                               .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/devices" << "" << QByteArray("device%5Bname%5D=Kart&device%5Bprivate%5D=1") << "redirect"
       << "{base}/api/v1/devices/9";
    // With both avatar parts present, both are sent. The private flag was not given, and a device
    // create then sends 0 where an event create would leave the field out.
    QTest::newRow("device create with avatar") << Call([](auto &t, auto &, Outcome &o) {
        make_device_create(t, {.name = "Kart", .avatar_name = "k.jpg", .avatar_data = "QUJD", .failure_callback = on_failure(o),
                               .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/devices" << ""
       << QByteArray("device%5Bname%5D=Kart&device%5Bprivate%5D=0&device%5Bavatar_name%5D=k.jpg&device%5Bavatar_data%5D=QUJD")
       << "redirect" << "{base}/api/v1/devices/9";
    // The reverse of the earlier case: avatar data without a name is dropped as well.
    QTest::newRow("device update") << Call([](auto &t, auto &b, Outcome &o) {
        make_device_update(t, {.device_uri = b + "/api/v1/devices/2", .name = "Car", .private_ = false, .avatar_data = "QUJD",
                               .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/devices/2" << "" << QByteArray("device%5Bname%5D=Car&device%5Bprivate%5D=0") << "update"
       << "{base}/api/v1/devices/2";
    QTest::newRow("device delete") << Call([](auto &t, auto &b, Outcome &o) {
        make_device_delete(t, {.device_uri = b + "/api/v1/devices/2", .success_callback = on_delete(o), .failure_callback = on_failure(o)});
    }) << QByteArray("DELETE") << "/api/v1/devices/2" << "" << QByteArray() << "delete" << "{base}/api/v1/devices/2";

    // Event devices and live streams
    QTest::newRow("eventdevices get by id") << Call([](auto &t, auto &, Outcome &o) {
        // The event id becomes part of the path, so the caller needs no full address.
        make_eventdevices_get(t, {.event_id = qlonglong(1), .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events/1/devices" << "expand=True" << QByteArray() << "page" << "6";
    // The alternative to an id: the given address is used and the paging parameters are added to
    // it.
    QTest::newRow("eventdevices get by endpoint") << Call([](auto &t, auto &b, Outcome &o) {
        make_eventdevices_get(t, {.endpoint = b + "/api/v1/events/2/devices", .start = 1, .per_page = 5,
                                  .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events/2/devices" << "expand=True&start=1&per_page=5" << QByteArray() << "page" << "2";
    QTest::newRow("livestreams get") << Call([](auto &t, auto &, Outcome &o) {
        make_livestreams_get(t, {.per_page = 10, .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/livestreams" << "expand=True&per_page=10" << QByteArray() << "page" << "1";
    QTest::newRow("eventdevice get") << Call([](auto &t, auto &b, Outcome &o) {
        make_eventdevice_get(t, {.eventdevice_uri = b + "/api/v1/eventdevices/2", .success_callback = on_record<BrimlaEventDevice>(o),
                                 .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/eventdevices/2" << "expand=True" << QByteArray() << "record" << "2";
    // The event id goes into the path and the device id into the form. A comp_number that is given
    // but empty is sent as an empty field.
    QTest::newRow("eventdevice create") << Call([](auto &t, auto &, Outcome &o) {
        make_eventdevice_create(t, {.event_id = qlonglong(2), .device_id = qlonglong(2), .name = "Car 2", .comp_number = "",
                                    .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/events/2/devices" << ""
       << QByteArray("eventdevice%5Bdevice_id%5D=2&eventdevice%5Bname%5D=Car+2&eventdevice%5Bcomp_number%5D=") << "redirect"
       << "{base}/api/v1/eventdevices/39";
    // Counterpart to the row above: a comp_number that is not given is left out, while the empty
    // name is still sent.
    QTest::newRow("eventdevice create without number") << Call([](auto &t, auto &, Outcome &o) {
        make_eventdevice_create(t, {.event_id = qlonglong(2), .device_id = qlonglong(2), .name = "",
                                    .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/events/2/devices" << ""
       << QByteArray("eventdevice%5Bdevice_id%5D=2&eventdevice%5Bname%5D=") << "redirect" << "{base}/api/v1/eventdevices/39";
    // Just the one given field is sent; the device id and the name do not appear.
    QTest::newRow("eventdevice update") << Call([](auto &t, auto &b, Outcome &o) {
        make_eventdevice_update(t, {.eventdevice_uri = b + "/api/v1/eventdevices/3", .comp_number = "7",
                                    .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/eventdevices/3" << "" << QByteArray("eventdevice%5Bcomp_number%5D=7") << "update"
       << "{base}/api/v1/eventdevices/3";
    // The number may be given as text, as in the row above, or as an integer; both are written as
    // plain digits. The empty name is sent and not dropped.
    QTest::newRow("eventdevice update all") << Call([](auto &t, auto &b, Outcome &o) {
        make_eventdevice_update(t, {.eventdevice_uri = b + "/api/v1/eventdevices/3", .device_id = qlonglong(2), .name = "",
                                    .comp_number = qlonglong(8), .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/eventdevices/3" << ""
       << QByteArray("eventdevice%5Bdevice_id%5D=2&eventdevice%5Bname%5D=&eventdevice%5Bcomp_number%5D=8") << "update"
       << "{base}/api/v1/eventdevices/3";
    QTest::newRow("eventdevice delete") << Call([](auto &t, auto &b, Outcome &o) {
        make_eventdevice_delete(t, {.eventdevice_uri = b + "/api/v1/eventdevices/3", .success_callback = on_delete(o),
                                    .failure_callback = on_failure(o)});
    }) << QByteArray("DELETE") << "/api/v1/eventdevices/3" << "" << QByteArray() << "delete" << "{base}/api/v1/eventdevices/3";

    // Friendships
    QTest::newRow("friendships get") << Call([](auto &t, auto &b, Outcome &o) {
        // Page sizes are limited here too: 500 is sent as 100.
        make_friendships_get(t, {.endpoint = b + "/api/v1/users/1/followers", .per_page = 500, .success_callback = on_page(o),
                                 .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/users/1/followers" << "expand=True&per_page=100" << QByteArray() << "page" << "2";
    QTest::newRow("friendship get") << Call([](auto &t, auto &b, Outcome &o) {
        make_friendship_get(t, {.endpoint = b + "/api/v1/friendships/2", .success_callback = on_record<BrimlaFriendship>(o),
                                .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/friendships/2" << "expand=True" << QByteArray() << "record" << "2";
    // The caller's friend_id travels under the name user_id.
    QTest::newRow("friendship create") << Call([](auto &t, auto &, Outcome &o) {
        make_friendship_create(t, {.friend_id = qlonglong(3), .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/friendships" << "" << QByteArray("friendship%5Buser_id%5D=3") << "redirect"
       << "{base}/api/v1/friendships/4";
    // In the generated data user 1 already follows user 2, so the same kind of request fails and
    // the error names the field user_id.
    QTest::newRow("friendship create twice") << Call([](auto &t, auto &, Outcome &o) {
        make_friendship_create(t, {.friend_id = qlonglong(2), .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/friendships" << "" << QByteArray("friendship%5Buser_id%5D=2") << "failure"
       << "user_id: is followed already";
    QTest::newRow("friendship delete") << Call([](auto &t, auto &b, Outcome &o) {
        make_friendship_delete(t, {.friendship_uri = b + "/api/v1/friendships/1", .success_callback = on_delete(o),
                                   .failure_callback = on_failure(o)});
    }) << QByteArray("DELETE") << "/api/v1/friendships/1" << "" << QByteArray() << "delete" << "{base}/api/v1/friendships/1";

    // Laps
    QTest::newRow("laps get") << Call([](auto &t, auto &b, Outcome &o) {
        make_laps_get(t, {.endpoint = b + "/api/v1/eventdevices/1/laps", .per_page = 5, .success_callback = on_page(o),
                          .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/eventdevices/1/laps" << "expand=True&per_page=5" << QByteArray() << "page" << "5";
    QTest::newRow("lap get") << Call([](auto &t, auto &b, Outcome &o) {
        // The first field of a lap is its URI and not a number, hence a value with the service's
        // address in it.
        make_lap_get(t, {.endpoint = b + "/api/v1/laps/13", .success_callback = on_record<BrimlaLap>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/laps/13" << "expand=True" << QByteArray() << "record" << "{base}/api/v1/laps/13";

    // Presets and ratings
    QTest::newRow("presets get") << Call([](auto &t, auto &, Outcome &o) {
        // The type and the search text come before "expand" and the page size. The rows compare
        // the whole query string, so the order of the parameters counts.
        make_presets_get(t, {.type = BrimlaPreset::MAPPING_TYPE_BRIMLA_DASH, .search = "sprint", .per_page = 10,
                             .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/presets" << "type=brimla_dash&search=sprint&expand=True&per_page=10" << QByteArray() << "page" << "1";
    QTest::newRow("preset get") << Call([](auto &t, auto &b, Outcome &o) {
        make_preset_get(t, {.preset_uri = b + "/api/v1/presets/3", .success_callback = on_record<BrimlaPreset>(o),
                            .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/presets/3" << "expand=True" << QByteArray() << "record" << "3";
    // The preset content is given as a map and sent as compact JSON in one field named
    // preset_data: {"a":1} becomes %7B%22a%22%3A1%7D. The "&" in the notes has to be encoded, or
    // it would start a new form field. A private flag that is not given is sent as 0.
    QTest::newRow("preset create") << Call([](auto &t, auto &, Outcome &o) {
        make_preset_create(t, {.name = "Mine", .notes = "n & m", .preset = QVariantMap{{"a", 1}}, .type = "analog_gauge",
                               .preview_image_name = "p.jpg", .preview_image_data = "/9j/",
                               .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/presets" << ""
       << QByteArray("preset%5Bname%5D=Mine&preset%5Bnotes%5D=n+%26+m&preset%5Bpreset_data%5D=%7B%22a%22%3A1%7D&preset%5Btype%5D=analog_gauge"
                     "&preset%5Bprivate%5D=0&preset%5Bpreview_image_name%5D=p.jpg&preset%5Bpreview_image_data%5D=%2F9j%2F")
       << "redirect" << "{base}/api/v1/presets/6";
    // Empty notes are sent as an empty field, unlike a user's empty description, which is dropped.
    QTest::newRow("preset update") << Call([](auto &t, auto &b, Outcome &o) {
        make_preset_update(t, {.preset_uri = b + "/api/v1/presets/1", .name = "Renamed", .notes = "", .private_ = true,
                               .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/presets/1" << "" << QByteArray("preset%5Bname%5D=Renamed&preset%5Bnotes%5D=&preset%5Bprivate%5D=1")
       << "update" << "{base}/api/v1/presets/1";
    // The content may be a list as well as a map. The name, the notes and the private flag were
    // not given and are missing, so an update, unlike a create, does not fill in a 0 for the flag.
    QTest::newRow("preset update content") << Call([](auto &t, auto &b, Outcome &o) {
        make_preset_update(t, {.preset_uri = b + "/api/v1/presets/1", .preset_data = QVariantList{1, "x"},
                               .preview_image_name = "q.jpg", .preview_image_data = "QUJD",
                               .success_callback = on_update(o), .failure_callback = on_failure(o)});
    }) << QByteArray("PUT") << "/api/v1/presets/1" << ""
       << QByteArray("preset%5Bpreset_data%5D=%5B1%2C%22x%22%5D&preset%5Bpreview_image_name%5D=q.jpg&preset%5Bpreview_image_data%5D=QUJD")
       << "update" << "{base}/api/v1/presets/1";
    QTest::newRow("preset delete") << Call([](auto &t, auto &b, Outcome &o) {
        make_preset_delete(t, {.preset_uri = b + "/api/v1/presets/3", .success_callback = on_delete(o), .failure_callback = on_failure(o)});
    }) << QByteArray("DELETE") << "/api/v1/presets/3" << "" << QByteArray() << "delete" << "{base}/api/v1/presets/3";
    // "Presets" is changed to lower case for the path. The rated object is named by the path
    // alone; the form holds just the rating.
    QTest::newRow("rating create") << Call([](auto &t, auto &, Outcome &o) {
        make_rating_create(t, {.rateable_type = "Presets", .rateable_id = qlonglong(2), .rating = 4,
                               .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/presets/2/ratings" << "" << QByteArray("rating%5Brating%5D=4") << "redirect"
       << "{base}/api/v1/presets/2/ratings/1";
    // A rating of 0 is sent along with the report and not treated as missing.
    QTest::newRow("rating report") << Call([](auto &t, auto &, Outcome &o) {
        make_rating_create(t, {.rateable_type = "presets", .rateable_id = qlonglong(2), .rating = 0, .report = 1,
                               .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/presets/2/ratings" << "" << QByteArray("rating%5Brating%5D=0&rating%5Breport%5D=1") << "redirect"
       << "{base}/api/v1/presets/2/ratings/1";

    // Venues
    QTest::newRow("venues get") << Call([](auto &t, auto &b, Outcome &o) {
        // Venues are not expanded unless asked, as with the account and users.
        make_venues_get(t, {.endpoint = b + "/api/v1/venues", .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/venues" << "expand=False" << QByteArray() << "page" << "3";
    QTest::newRow("venue get") << Call([](auto &t, auto &b, Outcome &o) {
        make_venue_get(t, {.endpoint = b + "/api/v1/venues/2", .success_callback = on_record<BrimlaVenue>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/venues/2" << "expand=False" << QByteArray() << "record" << "2";

    // Alert messages
    QTest::newRow("alertmessages get") << Call([](auto &t, auto &, Outcome &o) {
        // The path needs both ids: the event first, then the device.
        make_alertmessages_get(t, {.event_id = qlonglong(1), .device_id = qlonglong(1), .success_callback = on_page(o),
                                   .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/events/1/devices/1/alertmessages" << "expand=True" << QByteArray() << "page" << "1";
    QTest::newRow("alertmessage get") << Call([](auto &t, auto &b, Outcome &o) {
        make_alertmessage_get(t, {.endpoint = b + "/api/v1/alertmessages/1", .success_callback = on_record<BrimlaAlertMessage>(o),
                                  .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/alertmessages/1" << "expand=True" << QByteArray() << "record" << "1";
    // The ids are in the path, so the form carries just the message and its priority.
    QTest::newRow("alertmessage create") << Call([](auto &t, auto &, Outcome &o) {
        make_alertmessage_create(t, {.event_id = qlonglong(1), .device_id = qlonglong(1), .message = "Box now", .priority = 2,
                                     .failure_callback = on_failure(o), .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/events/1/devices/1/alertmessages" << ""
       << QByteArray("alertmessage%5Bmessage%5D=Box+now&alertmessage%5Bpriority%5D=2") << "redirect" << "{base}/api/v1/alertmessages/2";

    // Log files
    QTest::newRow("logfile new") << Call([](auto &t, auto &, Outcome &o) {
        // The ids travel in the query of a GET, with no "expand" parameter. The expected value is
        // left empty, so the row checks that a record arrived but not what its first field holds.
        make_logfile_new(t, {.device_id = qlonglong(1), .event_id = qlonglong(1), .success_callback = on_record<BrimlaLogfile>(o),
                             .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/logfiles/new" << "device_id=1&event_id=1" << QByteArray() << "record" << "";
    // Without an event the event_id parameter is missing, not empty.
    QTest::newRow("logfile new, no event") << Call([](auto &t, auto &, Outcome &o) {
        make_logfile_new(t, {.device_id = qlonglong(2), .success_callback = on_record<BrimlaLogfile>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/logfiles/new" << "device_id=2" << QByteArray() << "record" << "";
    // The id is a floating-point number here and has to be written as 100000, not in exponent form
    // as 1e+05. The service does not know such a device, so the failure text shows that the id was
    // received and looked up.
    QTest::newRow("logfile new, id from a script") << Call([](auto &t, auto &, Outcome &o) {
        make_logfile_new(t, {.device_id = 100000.0, .success_callback = on_record<BrimlaLogfile>(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/logfiles/new" << "device_id=100000" << QByteArray() << "failure"
       << "device_id: is not one of your devices";
    // Nothing is uploaded by this request: the form names the file by its key and ties it to an
    // event device.
    QTest::newRow("logfile create") << Call([](auto &t, auto &, Outcome &o) {
        make_logfile_create(t, {.file_key = "upload-0001", .eventdevice_id = qlonglong(1), .failure_callback = on_failure(o),
                                .redirect_callback = on_create(o)});
    }) << QByteArray("POST") << "/api/v1/logfiles" << "" << QByteArray("logfile%5Bfile_key%5D=upload-0001&logfile%5Beventdevice_id%5D=1")
       << "redirect" << "{base}/api/v1/logfiles/1";
    QTest::newRow("logfiles get") << Call([](auto &t, auto &, Outcome &o) {
        make_logfiles_get(t, {.start = 0, .per_page = 10, .success_callback = on_page(o), .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/logfiles" << "expand=True&start=0&per_page=10" << QByteArray() << "page" << "1";
    // The first field of a log file is its key, so the value is not the id 1 from the path.
    QTest::newRow("logfile get") << Call([](auto &t, auto &b, Outcome &o) {
        make_logfile_get(t, {.logfile_uri = b + "/api/v1/logfiles/1", .success_callback = on_record<BrimlaLogfile>(o),
                             .failure_callback = on_failure(o)});
    }) << QByteArray("GET") << "/api/v1/logfiles/1" << "expand=True" << QByteArray() << "record" << "upload-0001";
}

// Makes the row's request, then checks three things in turn: the bytes the service received, the
// callback that ran, and that no second callback follows.
void TestBuilders::builder_wire_forms()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    QFETCH(QString, what);
    QFETCH(QString, value);

    const QString base = m_service->base_url();
    Outcome outcome;
    // The request is only started here; its answer arrives while the next line runs the event
    // loop, so the outcome has to live until then.
    call(m_token, base, outcome);
    QTRY_COMPARE(outcome.calls, 1);

    // Also shows that the location of a created object is reported and not fetched, since
    // following it would make a second request.
    QCOMPARE(m_service->requests().size(), 1);
    const auto request = m_service->last_request();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.query, query);
    QCOMPARE(request.body, body);
    QCOMPARE(request.header("Authorization"), "Bearer " + m_token.token.toLatin1());
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    // Sent with every method in the table, including GET and DELETE requests that have no body.
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(!request.has_header("User-Agent"));
    // The length is present just for the two methods that carry a form.
    QCOMPARE(request.has_header("Content-Length"), method == "POST" || method == "PUT");

    QCOMPARE(outcome.what, what);
    // An empty value in a row means that there is nothing to compare, not that the value must be
    // empty.
    if (!value.isEmpty())
        QCOMPARE(outcome.value, QString(value).replace(QStringLiteral("{base}"), base));
    if (what == QLatin1String("failure")) {
        QCOMPARE(outcome.kind, QStringLiteral("failure"));
        // The table's failures come from answers with an error status. Failures without an answer
        // have a different kind and are covered by other tests.
        QVERIFY(outcome.status >= 400);
    }
    if (what == QLatin1String("redirect"))
        QVERIFY(!outcome.object_type.isEmpty());
    // One outcome per request: nothing else arrives later.
    QTest::qWait(20);
    QCOMPARE(outcome.calls, 1);
}

// Wrong use is reported by an exception from the builder itself and not through the failure
// callback, so a caller has to be ready for both.
void TestBuilders::guards_raise_before_sending()
{
    QVERIFY_THROWS_EXCEPTION(NoEndpointOrIdsProvided, make_eventdevices_get(m_token, {}));
    // One id is not enough for alert messages: with the event or the device missing, the path
    // cannot be built. The two lines try each case.
    QVERIFY_THROWS_EXCEPTION(NoEndpointOrIdsProvided, make_alertmessages_get(m_token, {.event_id = qlonglong(1)}));
    QVERIFY_THROWS_EXCEPTION(NoEndpointOrIdsProvided, make_alertmessages_get(m_token, {.device_id = qlonglong(1)}));
    // From here on there is no registered address. The ids are now sufficient, so the exception
    // can be traced to the missing registration. cleanup() will call this a second time.
    unregister_brimla_application();
    QVERIFY_THROWS_EXCEPTION(BrimlaApplicationNotRegistered, make_eventdevices_get(m_token, {.event_id = qlonglong(1)}));
    QVERIFY_THROWS_EXCEPTION(BrimlaApplicationNotRegistered, make_event_create(m_token, {.title = "x"}));
    QVERIFY_THROWS_EXCEPTION(BrimlaApplicationNotRegistered, BrimlaAPI(m_token).presets.list_my({.type = "brimla_dash"}));
    // Gives a request that was sent despite the exception time to arrive, so that the empty list
    // means something.
    QTest::qWait(50);
    QVERIFY(m_service->requests().isEmpty());
}

// Follows next_uri from page to page until it is empty. With 12 laps and 5 per page that makes
// three pages of 5, 5 and 2.
void TestBuilders::paging_walks_next_uri()
{
    QList<BrimlaLap> laps;
    QStringList next_uris;
    int pages = 0;
    // Held in a std::function and captured by reference so that the callback can call it again for
    // the next page. It stays alive because the test waits below until the last page has come.
    std::function<void(const QString &)> fetch = [&](const QString &endpoint) {
        make_laps_get(m_token, {.endpoint = endpoint, .per_page = 5, .success_callback = [&](const BrimlaPagedResponse &page) {
                                    ++pages;
                                    laps += page.laps();
                                    // The total counts the laps of the whole list, not those on
                                    // this page, so it is 12 on each of the three.
                                    QCOMPARE(page.total, 12);
                                    next_uris.append(page.next_uri);
                                    if (!page.next_uri.isEmpty())
                                        fetch(page.next_uri);
                                }});
    };
    fetch(m_service->base_url() + QStringLiteral("/api/v1/eventdevices/1/laps"));
    QTRY_COMPARE(pages, 3);
    QCOMPARE(laps.size(), 12);
    QCOMPARE(laps.first().lap_number.toInt(), 1);
    QCOMPARE(laps.last().lap_number.toInt(), 12);
    QVERIFY(next_uris.last().isEmpty());
    // The second request uses the next_uri as it came, with its own start and per_page, and the
    // builder adds its parameters behind them. That is why per_page appears twice.
    QCOMPARE(m_service->requests().at(1).query, QStringLiteral("start=5&per_page=5&expand=True&per_page=5"));
    // The address of the raw data is complete, so a caller can use it without adding the service's
    // address.
    QVERIFY(laps.first().raw_data_uri.startsWith(m_service->base_url() + QStringLiteral("/event/1/device/1/lap/1")));
}

// The next_uri of a preset list does not carry the type, so a caller has to pass it again with
// each page.
void TestBuilders::presets_next_page_appends_type()
{
    // Makes one preset fill a page, so that the shared list needs a second page although no page
    // size is requested.
    m_service->set_page_size(1);
    BrimlaAPI api(m_token);
    QString next;
    api.presets.list_my({.type = BrimlaPreset::MAPPING_TYPE_BRIMLA_DASH, .search = "page", .success_callback = [&](const BrimlaPagedResponse &page) {
                             // A last page has an empty next_uri, which would look the same as no
                             // answer yet. Storing "none" lets the wait below end in both cases.
                             next = page.next_uri.isEmpty() ? QStringLiteral("none") : page.next_uri;
                         }});
    QTRY_VERIFY(!next.isEmpty());
    // list_my() asks for the presets of the token's own user, while list() further down uses the
    // shared list.
    QCOMPARE(m_service->last_request().path, QStringLiteral("/api/v1/users/me/presets"));
    QCOMPARE(m_service->last_request().query, QStringLiteral("type=brimla_dash&search=page&expand=True"));

    int shared_pages = 0;
    QString shared_next;
    api.presets.list({.type = BrimlaPreset::MAPPING_TYPE_BRIMLA_DASH, .success_callback = [&](const BrimlaPagedResponse &page) {
                          ++shared_pages;
                          shared_next = page.next_uri;
                      }});
    QTRY_COMPARE(shared_pages, 1);
    QVERIFY(!shared_next.isEmpty());
    // The address already contains a query with start=1. The type and "expand" are appended to it
    // with "&" and do not replace it.
    api.presets.list({.type = BrimlaPreset::MAPPING_TYPE_BRIMLA_DASH, .endpoint = shared_next,
                      .success_callback = [&](const BrimlaPagedResponse &page) {
                          ++shared_pages;
                          QCOMPARE(page.presets().size(), 1);
                      }});
    QTRY_COMPARE(shared_pages, 2);
    QCOMPARE(m_service->last_request().query, QStringLiteral("start=1&type=brimla_dash&expand=True"));
}

// A create may be answered with 201 or with a redirect status such as 303; in both cases the
// Location header is what reaches the callback. The service is the same for both requests, so the
// second device gets the id 10 after 9.
void TestBuilders::create_answered_201_with_location()
{
    m_service->set_create_status(201);
    QString location;
    make_device_create(m_token, {.name = "Kart", .redirect_callback = [&](const BrimlaRedirect &redirect) { location = redirect.location; }});
    QTRY_VERIFY(!location.isEmpty());
    QCOMPARE(location, m_service->base_url() + QStringLiteral("/api/v1/devices/9"));

    m_service->set_create_status(303);
    location.clear();
    make_device_create(m_token, {.name = "Kart 2", .redirect_callback = [&](const BrimlaRedirect &redirect) { location = redirect.location; }});
    QTRY_COMPARE(location, m_service->base_url() + QStringLiteral("/api/v1/devices/10"));
}

// Replies that the dev service is not used for, given as raw bytes. A row with a location expects
// the create callback, one with a kind expects a failure, and one with neither expects silence.
void TestBuilders::create_answers_from_other_servers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("location"); // empty: no callback at all
    QTest::addColumn<QString>("kind");
    // A location without a host is completed with the address the request was sent to.
    QTest::newRow("relative location") << RawHttpServer::answer(302, "Found", "Location: /api/v1/events/99\r\n", "")
                                       << "{base}/api/v1/events/99" << "";
    // HTTP header names do not depend on case, so the lower-case form has to work as well.
    QTest::newRow("lower-case header") << RawHttpServer::answer(302, "Found", "location: http://h/x\r\n", "") << "http://h/x" << "";
    // A success without a location calls neither callback, so code that waits for one of them
    // would never hear of it.
    QTest::newRow("201 with a body, no location")
        << RawHttpServer::answer(201, "Created", "Content-Type: application/json\r\n", R"({"event":{"id":1}})") << "" << "";
    // A redirect that does not say where to go is a failure of the kind "error", although an
    // answer did arrive.
    QTest::newRow("redirect without location") << RawHttpServer::answer(302, "Found", "", "") << "" << "error";
}

void TestBuilders::create_answers_from_other_servers()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, location);
    QFETCH(QString, kind);
    RawHttpServer raw;
    raw.reply = reply;
    // Replaces the registration made by init(), so the create goes to the raw server and not to
    // the dev service.
    register_brimla_application(APP_ID, QString(), raw.base_url());
    Outcome outcome;
    BrimlaHttpRequest *request = make_event_create(m_token, {.title = "t", .start_time = "s", .end_time = "e",
                                                             .failure_callback = on_failure(outcome),
                                                             .redirect_callback = on_create(outcome)});
    // One of the rows ends without a callback, so the test waits for the request's finished signal
    // and not for the outcome. The signal cannot be missed, because the answer is handled by the
    // event loop, which does not run until the next line.
    QSignalSpy finished(request, &BrimlaHttpRequest::finished);
    QTRY_COMPARE(finished.size(), 1);
    QTest::qWait(20);
    if (!location.isEmpty()) {
        QCOMPARE(outcome.what, QStringLiteral("redirect"));
        // The raw server's address differs from the one of the dev service, so "{base}" is filled
        // in from it here.
        QCOMPARE(outcome.value, location.replace(QStringLiteral("{base}"), raw.base_url()));
        QCOMPARE(outcome.object_type, QStringLiteral("event"));
    } else if (!kind.isEmpty()) {
        QCOMPARE(outcome.what, QStringLiteral("failure"));
        QCOMPARE(outcome.kind, kind);
    } else {
        QCOMPARE(outcome.calls, 0);
    }
}

// Calls the builder directly, where the facade's test goes through init_connection(). A null
// record in a 200 answer must reach the failure callback with the kind "None" and not the success
// callback with an empty account.
void TestBuilders::account_null_is_failure_none()
{
    RawHttpServer raw;
    raw.reply = RawHttpServer::answer(200, "OK", "Content-Type: application/json\r\n", R"({"account": null})");
    register_brimla_application(APP_ID, QString(), raw.base_url());
    Outcome outcome;
    QVariant result;
    make_account_get(m_token, {.success_callback = on_record<BrimlaAccount>(outcome),
                               .failure_callback = [&](const QString &kind, const QVariant &r, const BrimlaRequestData &) {
                                   ++outcome.calls;
                                   outcome.kind = kind;
                                   result = r;
                               }});
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.kind, QStringLiteral("None"));
    // The failure hands over the decoded answer as a whole, with its "account" key still in place.
    QVERIFY(result.toMap().contains(QStringLiteral("account")));
}

// The client sends the form without checking its content: the blank title and the unreadable time
// are found by the service. The two messages come back in one answer and are joined with a
// semicolon.
void TestBuilders::invalid_form_is_422()
{
    Outcome outcome;
    make_event_create(m_token, {.title = " ", .start_time = "yesterday", .end_time = "2026-01-01T00:00:00Z",
                                .failure_callback = on_failure(outcome), .redirect_callback = on_create(outcome)});
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(outcome.kind, QStringLiteral("failure"));
    QCOMPARE(outcome.status, 422);
    QCOMPARE(outcome.value, QStringLiteral("start_time: is not a valid time; title: can't be blank"));
}

// An id may be any text, so it is encoded as a single path segment. In "7/../1 ?x" the slashes,
// the space and the question mark are encoded and the dots remain, so the id can neither climb to
// another path nor start a query.
void TestBuilders::ids_are_path_segments()
{
    Outcome outcome;
    make_eventdevices_get(m_token, {.event_id = QStringLiteral("7/../1 ?x"), .success_callback = on_page(outcome),
                                    .failure_callback = on_failure(outcome)});
    QTRY_COMPARE(outcome.calls, 1);
    QCOMPARE(m_service->last_request().path, QStringLiteral("/api/v1/events/7%2F..%2F1%20%3Fx/devices"));
    QCOMPARE(m_service->last_request().query, QStringLiteral("expand=True"));
    // The service takes the encoded text as one id, which it does not have, and does not answer
    // with the devices of event 1.
    QCOMPARE(outcome.status, 404);

    Outcome rating;
    // The type is put into lower case and encoded: "Pre/sets" becomes pre%2Fsets. An unencoded "#"
    // in the id would start a fragment and cut off the rest of the path.
    make_rating_create(m_token, {.rateable_type = "Pre/sets", .rateable_id = "2#", .rating = 1,
                                 .failure_callback = on_failure(rating), .redirect_callback = on_create(rating)});
    QTRY_COMPARE(rating.calls, 1);
    QCOMPARE(m_service->last_request().path, QStringLiteral("/api/v1/pre%2Fsets/2%23/ratings"));
}

// Starts a QCoreApplication without a GUI; the builders need its event loop, and so does the dev
// service, which runs in the same process.
QTEST_GUILESS_MAIN(TestBuilders)
#include "tst_service_client_builders.moc"
