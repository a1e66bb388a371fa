/*
 * Shows a platform or in-app file dialog for a request and hands the chosen paths back through a
 * callback. The service picks the route, builds the dialog from QML and gives it a relay that
 * turns the dialog's signals into at most one answer. A platform dialog that cannot be built or
 * opened is replaced by the in-app one. Answers go through the clock, not straight from the
 * dialog's signal, and a flag keeps a second platform dialog from opening beside the first. The
 * QML singleton wraps script callbacks and forwards to the same service.
 */
#include "uix/file/file_chooser.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/file/file_chooser_rules.h"
#include "uix/popup/overlay_host.h"

#include <QDir>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace brimla::uix {

namespace {

const char* const INAPP_DIALOG_URL = "qrc:/qt/qml/Brimla/Uix/file/FileBrowserDialog.qml";

// Creates a dialog whose QObject parent (which popups and dialogs find their window through) is
// set before it completes.
QObject* create_dialog(QQmlComponent& component, QQmlEngine* engine, QQuickItem* parent, const QVariantMap& props)
{
    QObject* dialog = component.beginCreate(engine->rootContext());
    if (!dialog)
        return nullptr;
    // With C++ ownership the script engine's garbage collector leaves the dialog alone; it lives
    // until the service deletes it or its parent goes.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(parent);
    // Initial properties have to be set between beginCreate and completeCreate, so that
    // Component.onCompleted already sees them.
    component.setInitialProperties(dialog, props);
    component.completeCreate();
    return dialog;
}

void log(LogLevel level, const QString& text)
{
    Logger::log(level, QStringLiteral("FileChooser: ") + text);
}

// The engine that builds the dialogs: the host's own, its window's, or that of an item in it.
QQmlEngine* engine_for(QQuickItem* host)
{
    if (!host)
        return nullptr;
    if (QQmlEngine* e = qmlEngine(host))
        return e;
    if (host->window())
        if (QQmlEngine* e = qmlEngine(host->window()))
            return e;
    // The search goes one level down: the first direct child that has an engine decides.
    for (QQuickItem* child : host->childItems())
        if (QQmlEngine* e = qmlEngine(child))
            return e;
    return nullptr;
}

// Qt's own file dialog, which stands in where the platform has none, lists folders with
// Qt.labs.folderlistmodel; without that module it cannot open.
bool quick_dialog_usable(QQmlEngine* engine)
{
    QQmlComponent probe(engine);
    // The source is given in memory, so a missing module shows up as an error at once, and no
    // object has to be created.
    probe.setData("import Qt.labs.folderlistmodel\nFolderListModel {}\n", QUrl());
    return !probe.isError();
}

}  // namespace

FileChooserRelay::FileChooserRelay(Answer answer, std::function<void()> closed, QObject* parent)
    : QObject(parent), m_answer(std::move(answer)), m_closed(std::move(closed))
{
}

// Local URLs become plain file paths, and other URLs stay as URL text. An empty list, or a value
// that is not a list, still counts as an answer and reaches the caller as an empty selection.
void FileChooserRelay::platform_answer(const QVariant& urls)
{
    QStringList paths;
    const QVariantList list = urls.toList();
    for (const QVariant& v : list) {
        const QUrl url = v.toUrl();
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    if (!m_answered && m_answer) {
        // Set before the call, so that a second answer arriving while the callback runs is
        // dropped.
        m_answered = true;
        m_answer(paths);
    }
}

void FileChooserRelay::inapp_chosen(const QString& path)
{
    if (!m_answered && m_answer) {
        m_answered = true;
        m_answer({path});
    }
}

// Runs the clean-up only. Closing is not an answer, so a dialog dismissed without a choice does
// not call the selection callback from here.
void FileChooserRelay::dialog_closed()
{
    if (m_closed)
        m_closed();
}

FileChooserService& FileChooserService::instance()
{
    static FileChooserService service;
    return service;
}

FileChooserService::FileChooserService()
    : m_platform_dialog_url(QStringLiteral("qrc:/qt/qml/Brimla/Uix/file/PlatformFileDialog.qml"))
{
}

void FileChooserService::set_host(QQuickItem* host)
{
    m_host = host;
}

QQuickItem* FileChooserService::host() const
{
    // The host is held by a QPointer, so a destroyed host counts as unset and the overlay's root
    // item takes over.
    if (m_host)
        return m_host;
    return OverlayHost().root_item();
}

void FileChooserService::set_current_dialog(QObject* dialog)
{
    if (dialog == m_current_dialog)
        return;
    m_current_dialog = dialog;
    emit current_dialog_changed();
}

void FileChooserService::answer_later(Selection on_selection, const QStringList& paths, bool confirm)
{
    // The callback and the paths are captured by value, because the dialog and its relay may be
    // gone by the time the clock runs this.
    Clock::default_clock()->schedule(0, this, [on_selection = std::move(on_selection), paths, confirm] {
        if (on_selection)
            on_selection(paths, confirm);
    });
}

void FileChooserService::open_file_browser(const QString& title, bool multiple, const QString& path,
                                           const QVariantList& filters, Selection on_selection, const QString& mode)
{
    using namespace file_chooser;
    const bool image = is_image_filter(filters);
    // The filters matter for the route on iOS alone, where image requests get the platform dialog
    // and all others the in-app chooser.
    if (choose_route(current_platform(), image) == Route::InApp) {
        // The arguments are references that may end with this call, so the lambda copies them. The
        // multiple flag is not passed on: the in-app chooser answers with a single path.
        Clock::default_clock()->schedule(0, this, [=, this] {
            open_inapp_file_browser(title, path, QString(), filters, on_selection, mode);
        });
        return;
    }
    if (m_file_thread_running) {
        // The caller still gets its answer: nothing chosen.
        log(LogLevel::Warning, QStringLiteral("A file dialog is open already; the new request gets no selection"));
        answer_later(std::move(on_selection), {}, false);
        return;
    }
    // Raised before the dialog is built, so a request made while its QML is being created is
    // already turned away.
    m_file_thread_running = true;
    // The same signal notifies file_thread_running in QML, so it is also emitted when only the
    // flag changes.
    emit current_dialog_changed();
    // The callback is copied here, not moved, because the in-app fallback below needs it if this
    // fails.
    if (open_platform_dialog(title, multiple, path, filters, on_selection, mode == QLatin1String("save")))
        return;
    m_file_thread_running = false;
    emit current_dialog_changed();
    Clock::default_clock()->schedule(0, this, [=, this] {
        open_inapp_file_browser(title, path, QString(), filters, on_selection, mode);
    });
}

// Returns false on every failure without answering, which leaves the caller free to fall back.
// After true, the answer is owed by the relay, and the running flag stays up until it comes.
bool FileChooserService::open_platform_dialog(const QString& title, bool multiple, const QString& path,
                                              const QVariantList& filters, Selection on_selection, bool save)
{
    QQuickItem* parent = host();
    QQmlEngine* engine = engine_for(parent);
    if (!engine) {
        log(LogLevel::Warning, QStringLiteral("No window for the platform dialog"));
        return false;
    }
    if (!quick_dialog_usable(engine)) {
        log(LogLevel::Warning, QStringLiteral("The platform dialog is missing: no folder model"));
        return false;
    }
    QQmlComponent component(engine, QUrl(m_platform_dialog_url));
    if (component.isError()) {
        log(LogLevel::Warning, QStringLiteral("The platform dialog is missing: ") + component.errorString());
        return false;
    }
    QVariantMap props{{QStringLiteral("title"), title},
                      {QStringLiteral("save_mode"), save},
                      {QStringLiteral("multiple"), multiple},
                      {QStringLiteral("nameFilters"), file_chooser::dialog_name_filters(filters)}};
    // With an empty path the property is left out, and the dialog keeps its own start folder.
    if (!path.isEmpty())
        props.insert(QStringLiteral("currentFolder"), QUrl::fromLocalFile(path));
    QObject* dialog = create_dialog(component, engine, parent, props);
    if (!dialog) {
        log(LogLevel::Warning, QStringLiteral("The platform dialog failed: ") + component.errorString());
        return false;
    }
    QPointer<QObject> guard(dialog);
    auto* relay = new FileChooserRelay(
        [this, guard, on_selection, save](const QStringList& paths) {
            // The flag and the current dialog are reset before the answer is scheduled, so the
            // callback can ask for another file without being turned away.
            m_file_thread_running = false;
            set_current_dialog(nullptr);
            // This runs inside the dialog's own signal, so the dialog, and the relay that is its
            // child, may only be deleted after control returns to the event loop.
            if (guard)
                guard->deleteLater();
            answer_later(on_selection, paths, save);
        },
        {}, dialog);
    // The signal is declared in QML and has no C++ member to point to, hence the connection by
    // signature; it must match the QML declaration exactly.
    QObject::connect(dialog, SIGNAL(answered(QVariant)), relay, SLOT(platform_answer(QVariant)));
    set_current_dialog(dialog);
    if (!QMetaObject::invokeMethod(dialog, "open")) {
        // Cleared before the delete: the QPointer would turn null by itself, and
        // set_current_dialog would then see no change and emit nothing.
        set_current_dialog(nullptr);
        delete dialog;
        log(LogLevel::Warning, QStringLiteral("The platform dialog did not open"));
        return false;
    }
    return true;
}

// Unlike the platform route, this neither checks nor raises the running flag. A missing engine and
// a failed component both leave the dialog null and end in the same empty answer.
void FileChooserService::open_inapp_file_browser(const QString& title, const QString& path,
                                                 const QString& file_name_hint, const QVariantList& filters,
                                                 Selection on_selection, const QString& mode)
{
    QQuickItem* parent = host();
    QQmlEngine* engine = engine_for(parent);
    QObject* dialog = nullptr;
    if (engine) {
        QQmlComponent component(engine, QUrl(QLatin1String(INAPP_DIALOG_URL)));
        const QVariantMap props{
            {QStringLiteral("title"), title},
            {QStringLiteral("start_path"), path.isEmpty() ? QDir::homePath() : path},
            {QStringLiteral("patterns"), file_chooser::inapp_patterns(filters)},
            {QStringLiteral("hint"), file_name_hint},
            {QStringLiteral("mode"), mode}};
        dialog = create_dialog(component, engine, parent, props);
        if (!dialog)
            log(LogLevel::Error, QStringLiteral("The in-app chooser failed: ") + component.errorString());
    }
    if (!dialog) {
        log(LogLevel::Error, QStringLiteral("No file chooser could be shown"));
        answer_later(std::move(on_selection), {}, false);
        return;
    }
    QPointer<QObject> guard(dialog);
    // A choice only sends the answer; the dialog is taken down when dismissed() arrives.
    auto* relay = new FileChooserRelay(
        [this, on_selection](const QStringList& paths) { answer_later(on_selection, paths, false); },
        [this, guard] {
            // Another dialog may have become the current one in the meantime, and that one must
            // stay registered.
            if (m_current_dialog == guard)
                set_current_dialog(nullptr);
            if (guard)
                guard->deleteLater();
        },
        dialog);
    QObject::connect(dialog, SIGNAL(chosen(QString)), relay, SLOT(inapp_chosen(QString)));
    QObject::connect(dialog, SIGNAL(dismissed()), relay, SLOT(dialog_closed()));
    set_current_dialog(dialog);
    QMetaObject::invokeMethod(dialog, "open");
}

FileChooser::FileChooser(QObject* parent) : QObject(parent)
{
    // Passes the service's signal on, so that QML bindings to both properties are evaluated again.
    connect(&FileChooserService::instance(), &FileChooserService::current_dialog_changed, this,
            &FileChooser::current_dialog_changed);
}

// Wraps a script function as a service callback that turns the paths into a script array.
FileChooserService::Selection FileChooser::js_selection(const QJSValue& on_selection, const QString& mode)
{
    QPointer<FileChooser> self(this);
    const bool save = mode == QLatin1String("save");
    return [self, on_selection, save](const QStringList& paths, bool confirm) {
        // The answer comes later, when the singleton may already be gone. A callback that is not a
        // function, such as undefined, is ignored.
        if (!self || !on_selection.isCallable())
            return;
        QJSEngine* engine = qjsEngine(self);
        if (!engine)
            return;
        QJSValue list = engine->newArray(uint(paths.size()));
        for (int i = 0; i < paths.size(); ++i)
            list.setProperty(quint32(i), paths.at(i));
        QJSValueList args{list};
        if (save)
            args << QJSValue(confirm);
        // A script exception comes back as an error value, not as a C++ exception, so it is logged
        // here or lost.
        const QJSValue result = QJSValue(on_selection).call(args);
        if (result.isError())
            log(LogLevel::Warning, QStringLiteral("The selection callback failed: ") + result.toString());
    };
}

void FileChooser::open_file_browser(const QString& title, bool multiple, const QString& path, const QVariant& filters,
                                    const QJSValue& on_selection, const QString& mode)
{
    FileChooserService::instance().open_file_browser(title, multiple, path, filters.toList(),
                                                     js_selection(on_selection, mode), mode);
}

void FileChooser::open_inapp_file_browser(const QString& title, const QString& path, const QString& file_name_hint,
                                          const QVariant& filters, const QJSValue& on_selection, const QString& mode)
{
    FileChooserService::instance().open_inapp_file_browser(title, path, file_name_hint, filters.toList(),
                                                           js_selection(on_selection, mode), mode);
}

void open_file_browser(const QString& title, bool multiple, const QString& path, const QVariantList& filters,
                       FileChooserService::Selection on_selection, const QString& mode)
{
    FileChooserService::instance().open_file_browser(title, multiple, path, filters, std::move(on_selection), mode);
}

}  // namespace brimla::uix
