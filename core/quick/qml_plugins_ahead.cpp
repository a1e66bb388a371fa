#include "core/quick/qml_plugins_ahead.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QThread>

namespace brimla {

namespace {

// The name of the plugin a qmldir file declares ("plugin name [folder]", also "optional
// plugin ..."), and the folder it lies in, relative to the qmldir's or absolute.
struct PluginLine
{
    QString name;
    QString folder;
};

PluginLine read_plugin_line(const QString &qmldir_path)
{
    QFile file(qmldir_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        QStringList words = QString::fromUtf8(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString &word : words)
            word = word.trimmed();
        if (!words.isEmpty() && words.first() == QLatin1String("optional"))
            words.removeFirst();
        if (words.size() >= 2 && words.first() == QLatin1String("plugin"))
            return {words.at(1), words.size() >= 3 ? words.at(2) : QString()};
    }
    return {};
}

} // namespace

QString QmlPluginsAhead::plugin_file(const QString &uri)
{
    const QDir module(QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1Char('/')
                      + QString(uri).replace(QLatin1Char('.'), QLatin1Char('/')));
    const PluginLine line = read_plugin_line(module.filePath(QStringLiteral("qmldir")));
    if (line.name.isEmpty())
        return {};
    const QDir folder(line.folder.isEmpty() ? module.path() : module.absoluteFilePath(line.folder));
    // The plugin loader adds the platform's prefix and suffix to the declared name, as the
    // engine does, and names the file it found (empty when there is none).
    return QPluginLoader(folder.filePath(line.name)).fileName();
}

QmlPluginsAhead::QmlPluginsAhead(const QStringList &module_uris)
{
    if (module_uris.isEmpty() || qEnvironmentVariableIsSet("QML_IMPORT_PATH")
        || qEnvironmentVariableIsSet("QML2_IMPORT_PATH"))
        return;
    m_worker.reset(QThread::create([this, module_uris] {
        for (const QString &uri : module_uris) {
            const QString file = plugin_file(uri);
            if (file.isEmpty())
                continue;
            // Kept open once loaded: a plugin loader unloads only when asked to.
            QPluginLoader loader(file);
            if (loader.load())
                ++m_opened;
        }
    }));
    m_worker->setObjectName(QStringLiteral("QmlPluginsAhead"));
    m_worker->start();
}

QmlPluginsAhead::~QmlPluginsAhead()
{
    wait();
}

void QmlPluginsAhead::wait()
{
    if (m_worker)
        m_worker->wait();
}

} // namespace brimla
