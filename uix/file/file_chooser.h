#pragma once
// open_file_browser: the one way the application asks the user for a file. The platform's open
// or save dialog where there is one (opened asynchronously on the GUI thread), the in-app
// chooser (a FileBrowser in a dialog) otherwise; every answer reaches the caller on the main
// loop, through the toolkit's clock.
#include <QObject>
#include <QPointer>
#include <QJSValue>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;

namespace brimla::uix {

class FileChooserService;

// Carries one dialog's answer back to its caller (lives as a child of the dialog).
class FileChooserRelay : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(const QStringList& paths)>;
    FileChooserRelay(Answer answer, std::function<void()> closed, QObject* parent);

public slots:
    void platform_answer(const QVariant& urls);
    void inapp_chosen(const QString& path);
    void dialog_closed();

private:
    Answer m_answer;
    std::function<void()> m_closed;
    bool m_answered = false;
};

class FileChooserService : public QObject
{
    Q_OBJECT

public:
    // The chosen paths and, in "save" mode, whether the dialog has already asked about
    // overwriting (true from the platform's dialog, false from the in-app chooser).
    using Selection = std::function<void(const QStringList& paths, bool confirm_overwrite_displayed)>;

    static FileChooserService& instance();

    // filters: patterns ("*.ttf") or tuples (a name followed by patterns); mode "open" or "save".
    // A request while a platform dialog is open is answered at once with an empty selection.
    void open_file_browser(const QString& title, bool multiple, const QString& path, const QVariantList& filters,
                           Selection on_selection, const QString& mode = QStringLiteral("open"));
    // The in-app chooser: a FileBrowser on the start folder, the hint as its first selected entry.
    void open_inapp_file_browser(const QString& title, const QString& path, const QString& file_name_hint,
                                 const QVariantList& filters, Selection on_selection,
                                 const QString& mode = QStringLiteral("open"));

    // True while a platform dialog is open.
    bool file_thread_running() const { return m_file_thread_running; }
    // The dialog open now (platform or in-app), or null.
    QObject* current_dialog() const { return m_current_dialog; }
    // Where the dialogs are built (the focused window's content item when unset).
    void set_host(QQuickItem* host);
    // The platform dialog's QML file; tests point it at one that fails to load.
    void set_platform_dialog_url(const QString& url) { m_platform_dialog_url = url; }

signals:
    void current_dialog_changed();

private:
    FileChooserService();
    QQuickItem* host() const;
    void answer_later(Selection on_selection, const QStringList& paths, bool confirm);
    bool open_platform_dialog(const QString& title, bool multiple, const QString& path,
                              const QVariantList& filters, Selection on_selection, bool save);
    void set_current_dialog(QObject* dialog);

    bool m_file_thread_running = false;
    QPointer<QObject> m_current_dialog;
    QPointer<QQuickItem> m_host;
    QString m_platform_dialog_url;
};

// The file chooser for QML: FileChooser.open_file_browser(title, multiple, path, filters,
// on_selection, mode); on_selection(paths) in "open" mode, on_selection(paths, confirmed) in
// "save" mode, always on the main loop.
class FileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool file_thread_running READ file_thread_running NOTIFY current_dialog_changed)
    Q_PROPERTY(QObject* current_dialog READ current_dialog NOTIFY current_dialog_changed)

public:
    explicit FileChooser(QObject* parent = nullptr);

    bool file_thread_running() const { return FileChooserService::instance().file_thread_running(); }
    QObject* current_dialog() const { return FileChooserService::instance().current_dialog(); }

    Q_INVOKABLE void open_file_browser(const QString& title, bool multiple, const QString& path,
                                       const QVariant& filters, const QJSValue& on_selection,
                                       const QString& mode = QStringLiteral("open"));
    Q_INVOKABLE void open_inapp_file_browser(const QString& title, const QString& path,
                                             const QString& file_name_hint, const QVariant& filters,
                                             const QJSValue& on_selection,
                                             const QString& mode = QStringLiteral("open"));

signals:
    void current_dialog_changed();

private:
    FileChooserService::Selection js_selection(const QJSValue& on_selection, const QString& mode);
};

// C++ callers: the same as FileChooserService::instance().open_file_browser.
void open_file_browser(const QString& title, bool multiple, const QString& path, const QVariantList& filters,
                       FileChooserService::Selection on_selection, const QString& mode = QStringLiteral("open"));

}  // namespace brimla::uix
