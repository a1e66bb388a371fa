#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace brimla {

// The plugins of QML modules opened ahead, on a worker thread.
//
// The QML engine opens the plugin of each module a document imports on its loading thread,
// through Qt's plugin loader. Opening a library takes the dynamic linker's lock, which another
// thread's long library load (a graphics driver's, 40-60 ms) holds throughout, so the loading
// thread waits for it. Opened here first, through the same plugin loader, a plugin is found
// already open when the engine imports its module: the engine's loading thread no longer
// calls the dynamic linker, and the types load beside such a load.
//
// Only the Qt installation's modules (its QML folder), as the engine finds them when no
// import folder is given in the environment (QML_IMPORT_PATH, QML2_IMPORT_PATH): with one,
// nothing is opened, since the engine might open another copy. A module without a plugin, or
// not installed, is passed over; a plugin that cannot be opened is left to the engine, which
// reports it when a document imports the module. Nothing of a plugin runs but its library's
// own start-up code: its types are registered by the engine, as they always are.
class QmlPluginsAhead
{
public:
    // Starts opening the plugins of `module_uris` ("QtQuick.Layouts"), in that order.
    explicit QmlPluginsAhead(const QStringList &module_uris);
    // Waits for the worker.
    ~QmlPluginsAhead();

    QmlPluginsAhead(const QmlPluginsAhead &) = delete;
    QmlPluginsAhead &operator=(const QmlPluginsAhead &) = delete;

    // Whether a worker was started.
    bool started() const { return m_worker != nullptr; }
    // Returns once every plugin has been opened (at once when nothing was started).
    void wait();
    // How many plugins were opened. Read after wait().
    int opened() const { return m_opened; }

    // The plugin library of the installed module `uri` as its qmldir file names it, or empty
    // when it has none (or is not installed).
    static QString plugin_file(const QString &uri);

private:
    std::unique_ptr<QThread> m_worker;
    int m_opened = 0;
};

} // namespace brimla
