/*
 * Lists one folder as rows for a view. Each setter stores a changed value, emits its signal and
 * calls reload(), which reads the folder from disk again and replaces all rows inside one model
 * reset. The reading methods look only at m_entries, so a change on disk shows up only after
 * another reload().
 */
#include "uix/file/folder_model.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace brimla::uix {

FolderModel::FolderModel(QObject* parent) : QAbstractListModel(parent)
{
    reload();
}

void FolderModel::set_path(const QString& path)
{
    // Setting the same path again does nothing, not even a fresh listing; reload() has to be
    // called for that.
    if (path == m_path)
        return;
    m_path = path;
    // Sent before reload(), so a handler of this signal still finds the rows of the old folder.
    emit path_changed();
    reload();
}

void FolderModel::set_filters(const QStringList& filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    emit filters_changed();
    reload();
}

void FolderModel::set_filter_dirs(bool on)
{
    if (on == m_filter_dirs)
        return;
    m_filter_dirs = on;
    emit filter_dirs_changed();
    reload();
}

void FolderModel::set_show_hidden(bool on)
{
    if (on == m_show_hidden)
        return;
    m_show_hidden = on;
    emit show_hidden_changed();
    reload();
}

void FolderModel::set_rootpath(const QVariant& rootpath)
{
    if (rootpath == m_rootpath)
        return;
    m_rootpath = rootpath;
    emit rootpath_changed();
    reload();
}

bool FolderModel::matches(const QString& name) const
{
    if (m_filters.isEmpty())
        return true;
    for (const QString& pattern : m_filters) {
        // The converted wildcard is anchored at both ends: "*.png" takes "A.PNG" but not
        // "a.png.bak".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

QString FolderModel::nice_size(qint64 bytes)
{
    double size = double(bytes);
    // Each round divides by 1024 until the number drops below it: 1800 bytes become 1.76 and give
    // "2 KB". What is left after four divisions is terabytes.
    for (const char* unit : {"B", "KB", "MB", "GB"}) {
        if (size < 1024.0)
            return QStringLiteral("%1 %2").arg(QString::number(size, 'f', 0), QLatin1String(unit));
        size /= 1024.0;
    }
    return QStringLiteral("%1 TB").arg(QString::number(size, 'f', 0));
}

void FolderModel::reload()
{
    beginResetModel();
    m_entries.clear();
    const QDir dir(m_path);
    const QString here = QDir::cleanPath(dir.absolutePath());
    // Cleaned like `here`, so that a trailing slash does not hide a match. Without a root path
    // this stays empty, which equals no folder, and browsing upwards ends only at the file
    // system's root.
    const QString root = m_rootpath.isValid() && !m_rootpath.isNull() && !m_rootpath.toString().isEmpty()
                             ? QDir::cleanPath(QFileInfo(m_rootpath.toString()).absoluteFilePath())
                             : QString();
    if (dir.exists() && !dir.isRoot() && here != root) {
        QDir up(here);
        up.cdUp();
        m_entries.append({QStringLiteral("../"), QDir::cleanPath(up.absolutePath()), true, QString(), true});
    }
    QDir::Filters kinds = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot;
    if (m_show_hidden)
        kinds |= QDir::Hidden;
    const QFileInfoList infos =
        dir.entryInfoList(kinds, QDir::Name | QDir::IgnoreCase | QDir::DirsFirst);
    for (const QFileInfo& info : infos) {
        const bool is_dir = info.isDir();
        // Needed besides the QDir filter, because a leading dot does not mark a file as hidden on
        // every platform.
        if (!m_show_hidden && info.fileName().startsWith(QLatin1Char('.')))
            continue;
        // Folders skip the patterns unless filter_dirs is on; otherwise "*.png" would leave no
        // sub-folder to enter.
        if ((!is_dir || m_filter_dirs) && !matches(info.fileName()))
            continue;
        m_entries.append({info.fileName(), QDir::cleanPath(info.absoluteFilePath()), is_dir,
                          is_dir ? QString() : nice_size(info.size()), false});
    }
    endResetModel();
    emit count_changed();
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry& e = m_entries.at(index.row());
    switch (role) {
    case NameRole: return e.name;
    case PathRole: return e.path;
    case IsDirRole: return e.is_dir;
    case SizeRole: return e.size;
    case IsParentRole: return e.is_parent;
    default: return {};
    }
}

QHash<int, QByteArray> FolderModel::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}, {IsDirRole, "is_dir"}, {SizeRole, "size"},
            {IsParentRole, "is_parent"}};
}

QString FolderModel::name_at(int i) const
{
    return i >= 0 && i < m_entries.size() ? m_entries.at(i).name : QString();
}

}  // namespace brimla::uix
