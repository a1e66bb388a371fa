// The lists of the service screens on the dev service's demo data: the racer's events (editable
// rows: hover a row 0.6 s for edit and delete; the edit button opens the event editor), the
// competitors of the live event as device rows, the same event as the live list shows it, and
// the users who follow the racer. "Create Event" opens the editor for a new event.
//
//   lists_preview                               shows the window until it is closed
//   lists_preview --screen editor               opens the editor on the racer's first event
//   lists_preview --screen create               opens the editor for a new event
//   lists_preview --screen reveal               reveals the first event row's buttons
//   lists_preview --screen confirm              asks to delete the first event
//   lists_preview --screen time / tracks        the time picker / the track dialog of the second event
//   lists_preview --grab out.png [--screen S]   grabs the window after 2 s and quits
#include "app/brimla_app.h"
#include "core/tracks/track_manager.h"
#include "core/connection/brimla_connection.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "uix/behaviors/hover_manager.h"
#include "uix/qml_engine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "app/app_qml_plugins.h"

using namespace brimla;

namespace {

// main fills connection, base and track_manager, then calls start(), which reloads the three paged
// lists; the followers list has two fixed rows. A reload empties records and row_data before the
// pager fetches from first_uri. With make_row, each page's rows are appended. With group_rows, all
// rows are rebuilt from every record so far, because the last-row flag has to move: a page of 3
// records gives a header and 3 device rows with the flag on the third, and a following page of 2
// gives 6 rows with the flag on the fifth device.
const char *SCENE = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brimla.Theme
import Brimla.Uix
import Brimla.App
Rectangle {
    id: root
    color: Theme.default_background_color
    property var connection: null
    property var track_manager: null
    property string base: ""
    property alias events: events
    property alias dialog: dialog

    function event_selected(uri) { Toasts.toast("Event selected: " + uri) }
    function user_selected(uri) { Toasts.toast("User selected: " + uri) }
    function venue_selected(uri) { Toasts.toast("Venue selected: " + uri) }
    function eventdevice_selected(uri) { Toasts.toast("Event device selected: " + uri) }
    function open_edit_event_dialog(event) { dialog.open_edit_event_dialog(event) }
    function open_delete_event_dialog(event) {
        ListDialogs.confirm_delete(event.title, function(ok) { if (ok) Toasts.toast("Deleting " + event.title) })
    }
    function open_edit_device_dialog(device) { Toasts.toast("Edit " + device.name) }
    function open_delete_device_dialog(device) { ListDialogs.confirm_delete(device.name, function(ok) {}) }

    // One list over a pager: rows from each page through `make_row`.
    component PagedList: ListViewBase {
        id: list
        property string first_uri: ""
        property string resource: "events"
        property var make_row: function(record) { return {} }
        property var group_rows: null
        property var records: []
        show_empty_list_notice: list.records.length === 0 && list.loading === false
        more_content_to_load: pager.next_uri.length > 0
        onReload_requested: list.reload()
        onLoad_more_requested: { list.loading = true; pager.load_more() }
        function reload() {
            list.loading = true
            list.records = []
            list.row_data = []
            pager.reload(list.first_uri)
        }
        ListPager {
            id: pager
            brimla_connection: root.connection
            resource: list.resource
            per_page: 10
            onPage_loaded: function(generation, records, next_uri, first_page) {
                list.loading = false
                list.records = list.records.concat(records)
                if (list.group_rows) {
                    list.row_data = list.group_rows(list.records)
                    return
                }
                const rows = []
                for (let i = 0; i < records.length; ++i)
                    rows.push(list.make_row(records[i]))
                list.row_data = list.row_data.concat(rows)
            }
            onPage_failed: function(generation, kind, result) {
                list.loading = false
                list.loading_error = true
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            HSeparator { text: "My events"; Layout.fillWidth: true; Layout.preferredHeight: 40 }
            PagedList {
                id: events
                Layout.fillWidth: true
                Layout.fillHeight: true
                _recycleview_viewclass: "EventViewItem"
                _recycleview_viewclass_height: 90
                _empty_list_notice: "No events"
                first_uri: root.base + "/api/v1/users/1/events"
                make_row: function(e) {
                    const track = EventTimes.track_by_id(root.track_manager, e.venue_id)
                    return {"parent_manager": root, "event": e, "editable": true, "title": String(e.title),
                            "track": track ? track : null, "venue_name": track ? String(track.name).trim() : "",
                            "avatar_url": e.user_avatar_url ? String(e.user_avatar_url) : "",
                            "start_time": String(e.start_time).substring(0, 10),
                            "end_time": e.end_time ? String(e.end_time).substring(0, 10) : "",
                            "private_": e.private_ === true}
                }
            }
            Button {
                text: "Create Event"
                Layout.alignment: Qt.AlignHCenter
                onClicked: dialog.open_create_event_dialog("")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            HSeparator { text: "Competitors"; Layout.fillWidth: true; Layout.preferredHeight: 40 }
            PagedList {
                id: devices
                Layout.fillWidth: true
                Layout.preferredHeight: 260
                resource: "eventdevices"
                _recycleview_viewclass: "DeviceViewItem"
                _recycleview_viewclass_height: 50
                _empty_list_notice: "No competitors"
                first_uri: root.base + "/api/v1/events/1/devices"
                make_row: function(d) {
                    return {"parent_manager": root, "eventdevice": d, "editable": true,
                            "avatar_url": d.avatar_url ? String(d.avatar_url) : "",
                            "is_livestreaming": Number(d.eventdevice_id) === 1, "private_": false}
                }
            }
            HSeparator { text: "Live"; Layout.fillWidth: true; Layout.preferredHeight: 40 }
            PagedList {
                id: live
                Layout.fillWidth: true
                Layout.fillHeight: true
                resource: "eventdevices"
                _recycleview_viewclass: "LiveEventViewItem"
                _recycle_boxlayout_spacing: 0
                _empty_list_notice: "No live events"
                first_uri: root.base + "/api/v1/events/1/devices?per_page=3"
                group_rows: function(records) {
                    if (records.length === 0)
                        return []
                    const first = records[0]
                    const rows = [{"parent_manager": root, "is_event": true, "title": String(first.event_title),
                                   "avatar_url": first.user_avatar_url ? String(first.user_avatar_url) : "",
                                   "eventdevice": first, "height": 85}]
                    for (let i = 0; i < records.length; ++i)
                        rows.push({"parent_manager": root, "is_event": false, "title": String(records[i].name),
                                   "avatar_url": records[i].avatar_url ? String(records[i].avatar_url) : "",
                                   "eventdevice": records[i], "height": 55,
                                   "_last_eventdevice_in_list": i === records.length - 1})
                    return rows
                }
            }
            HSeparator { text: "Followers"; Layout.fillWidth: true; Layout.preferredHeight: 40 }
            ListViewBase {
                id: users
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                _recycleview_viewclass: "UserViewItem"
                _recycleview_viewclass_height: 60
                row_data: [{"parent_manager": root, "user_name": "Pit Crew", "user_uri": root.base + "/api/v1/users/2"},
                           {"parent_manager": root, "user_name": "Spectator", "user_uri": root.base + "/api/v1/users/3"}]
            }
        }
    }
    EventEditorDialog {
        id: dialog
        brimla_connection: root.connection
        track_manager: root.track_manager
        onCreated: function(location) { events.reload(); Toasts.toast("Created " + location) }
        onUpdated: function(uri) { events.reload() }
    }
    Toast { global: true }
    function start() { events.reload(); devices.reload(); live.reload() }
}
)";

} // namespace

// The order of the locals matters, as they are destroyed in reverse: the service and the
// connection are made before the engine, the window and the track manager, and so outlive them.
// The scene and the lambdas below hold plain pointers and references to these locals, which stay
// valid because main does not leave its frame until the event loop has ended.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Qt Quick Controls picks its style when the controls are first loaded, so this has to come
    // before the engine loads the scene.
    QQuickStyle::setStyle("Material");
    QCommandLineParser parser;
    QCommandLineOption grab("grab", "Grab the window into this file and quit.", "file");
    QCommandLineOption screen("screen", "editor, create, reveal or confirm.", "name");
    parser.addOptions({grab, screen});
    // process() ends the program itself on an unknown option or a missing value, so the code below
    // sees well-formed options. Without --screen the name is empty, matches no branch of the
    // screen step and leaves the plain lists showing.
    parser.process(app);

    dev::DevService service;
    service.listen();
    // The address is read from the service after listen(), and the same address later becomes the
    // scene's base. The registration is undone after the event loop.
    register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
    const BrimlaToken token{service.issue_token(1), QStringLiteral("Bearer"), 1700000000};
    // The account is looked up through the token issued just above, so token and account belong to
    // the same user. The lookup result is dereferenced directly and relies on the token coming
    // from this very service. User 1 is also the one whose events the first list requests.
    const BrimlaAccount account = get_account_from_json(service.account_json(*service.user_for_token(token.token)).toVariantMap());
    BrimlaConnection connection(token, std::make_shared<BrimlaAPI>(token), account, nullptr);

    QQmlEngine engine;
    setup_qml_engine(&engine);
    QQuickWindow window;
    // Both columns fill the width with an equal preferred width, so they share it evenly: 1100
    // less two margins of 8 and one spacing of 8 leaves 1076, or 538 for each column.
    window.resize(1100, 760);
    HoverManager hover;
    hover.register_window(&window);
    QQmlComponent component(&engine);
    component.setData(SCENE, QUrl("qrc:/lists_preview/Scene.qml"));
    // Creation is split in two so that properties can be set on the root before completeCreate()
    // finishes the bindings and runs the completion handlers.
    QObject *made = component.beginCreate(engine.rootContext());
    auto *root = qobject_cast<QQuickItem *>(made);
    // The cast gives null both when the scene failed to compile, since beginCreate() then returns
    // null, and when its root is not an item.
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setProperty("connection", QVariant::fromValue(&connection));
    // The lists build their addresses by appending a path to base, and those bindings follow its
    // value. It has to be set before start() runs, because reload() hands first_uri to the pager
    // as it is at that moment.
    root->setProperty("base", service.base_url());
    // The installed tracks, so that rows and the editor show the venues' outlines.
    QTemporaryDir user_dir;
    // The temporary directory is declared first, so it is removed only after the track manager
    // that was given its path is gone.
    TrackManager tracks(user_dir.path(), BrimlaApp::find_base_dir());
    tracks.init({}, [root, &tracks] {
        // The manager is set before the lists start: make_row looks up the venue while it builds a
        // row and stores the result in a plain object, so a manager arriving later would not fill
        // in rows already made.
        root->setProperty("track_manager", QVariant::fromValue<QObject *>(&tracks));
        QMetaObject::invokeMethod(root, "start");
    }, [root](const QString &error) {
        // Without tracks the lists are still started, because nothing else in main loads them.
        std::fprintf(stderr, "tracks: %s\n", qPrintable(error));
        QMetaObject::invokeMethod(root, "start");
    });
    // The visual parent is what puts the item into the window. It does not size it, hence the
    // explicit setSize() below.
    root->setParentItem(window.contentItem());
    component.completeCreate();
    root->setSize(window.size());
    // Width and height are signalled separately, so both are connected. Either handler copies the
    // whole size, and a resize in both directions simply runs it twice.
    QObject::connect(&window, &QQuickWindow::widthChanged, root, [&] { root->setSize(window.size()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, root, [&] { root->setSize(window.size()); });
    window.show();

    const QString name = parser.value(screen);
    // The delay gives the lists time to load. The branches that open an event check that records
    // have arrived and otherwise do nothing. With root as the context object, the call is dropped
    // if root is destroyed first.
    QTimer::singleShot(1500, root, [root, name] {
        auto *dialog = root->property("dialog").value<QObject *>();
        auto *events = root->property("events").value<QObject *>();
        const QVariantList records = events->property("records").toList();
        // A new event needs no record, so this branch has no such check. QML functions with
        // untyped parameters are exposed with QVariant parameters, which is why the arguments here
        // are wrapped as QVariant.
        if (name == "create")
            QMetaObject::invokeMethod(dialog, "open_create_event_dialog", Q_ARG(QVariant, QString()));
        else if (name == "editor" && !records.isEmpty())
            QMetaObject::invokeMethod(dialog, "open_edit_event_dialog", Q_ARG(QVariant, records[0]));
        else if ((name == "time" || name == "tracks") && !records.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "open_edit_event_dialog", Q_ARG(QVariant, records[1]));
            // The editor is read after the dialog has been opened on the event, so the picker or
            // track selection is requested for that event.
            auto *editor = dialog->property("editor").value<QObject *>();
            if (name == "time")
                QMetaObject::invokeMethod(editor, "open_time_picker", Q_ARG(QVariant, "start_time"));
            else
                QMetaObject::invokeMethod(editor, "open_track_selection");
        } else if (name == "confirm" && !records.isEmpty())
            QMetaObject::invokeMethod(root, "open_delete_event_dialog", Q_ARG(QVariant, records[0]));
        else if (name == "reveal") {
            // A depth-first search that tests an item before its children. It is a std::function
            // captured by reference because a lambda cannot call itself by its own name. The
            // events column is declared before the competitors column, so its rows are reached
            // first.
            std::function<QQuickItem *(QQuickItem *)> first_row = [&](QQuickItem *item) -> QQuickItem * {
                // The class is matched by its name, including the namespace, and subclasses match
                // too, so rows defined in QML on top of it are found.
                if (item->inherits("brimla::EditableRowBase"))
                    return item;
                // This walks the visual tree, not the QObject children, because rows made by a
                // view are parented visually to its content.
                for (QQuickItem *child : item->childItems())
                    if (QQuickItem *found = first_row(child))
                        return found;
                // Null sends the search on to the next sibling one level up; from the outermost
                // call it means no row exists, and nothing is revealed.
                return nullptr;
            };
            if (QQuickItem *row = first_row(root))
                QMetaObject::invokeMethod(row, "_show_management_buttons");
        }
    });
    if (parser.isSet(grab)) {
        const QString file = parser.value(grab);
        // Both timers are started before the event loop runs, so the grab comes about 1500 ms
        // after the screen step, time for a dialog or the revealed buttons to appear. The file
        // name is copied into the lambda because the local ends with this block.
        QTimer::singleShot(3000, &window, [&window, file] {
            // The image format follows from the file name's suffix. The grab is complete when
            // grabWindow() returns, so quitting right after it loses nothing.
            window.grabWindow().save(file);
            QGuiApplication::quit();
        });
    }
    // The loop ends when the window is closed, Qt's default for the last window, or when the grab
    // quits.
    const int code = app.exec();
    // This runs while the connection and the service still exist; they are destroyed when main
    // returns.
    unregister_brimla_application();
    return code;
}
