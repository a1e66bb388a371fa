/*
 * Keeps a tree of places and, beside it, the flat list of the nodes now visible, which is what a
 * view reads by row. fill_tree() builds the tree and must come first: set_favorites() and
 * reload_drives() return at once while their branch does not exist. Every change to the tree has
 * to end in rebuild_rows(), because m_rows holds plain pointers into it. Sub-folders are read from
 * disk only when their node is first opened.
 */
#include "uix/file/link_tree_model.h"

#include "core/platform/platform.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace brimla::uix {

// A node owns its children through unique_ptr, so its address stays the same when the parent's
// vector grows. The plain pointers in m_rows, m_favorites, m_computer and `parent` rely on that.
struct LinkTreeModel::Node
{
    QString text;
    QString path;
    bool open = false;
    bool selectable = true;
    // Set once the sub-folders were listed, so a folder without any is not read again at each
    // opening.
    bool populated = false;
    int depth = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

LinkTreeModel::LinkTreeModel(QObject* parent)
    : QAbstractListModel(parent), m_home(QDir::homePath()), m_mobile(brimla::is_mobile_platform()),
      m_drive_source(&file_chooser::get_drives)
{
}

// Defined here because the header only declares Node, and unique_ptr needs the full type to delete
// it.
LinkTreeModel::~LinkTreeModel() = default;

void LinkTreeModel::set_home_dir(const QString& home)
{
    if (home == m_home)
        return;
    // The tree is left as it is; the new home counts from the next fill_tree() or set_favorites().
    m_home = home;
    emit home_dir_changed();
}

void LinkTreeModel::set_drive_source(std::function<QList<file_chooser::Place>()> source)
{
    m_drive_source = std::move(source);
}

QString LinkTreeModel::user_folder() const
{
    QString folder = m_home;
    // On Windows a home folder without a "Desktop" entry is replaced by the folder above it.
    if (brimla::is_windows() && !QDir(folder).exists(QStringLiteral("Desktop"))) {
        QDir up(folder);
        up.cdUp();
        folder = up.absolutePath();
    }
    // Callers append a folder name directly, so the result has to end in a slash: "/home/a" gives
    // "/home/a/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

LinkTreeModel::Node* LinkTreeModel::add_child(Node* parent, const QString& text, const QString& path, bool open,
                                              bool selectable)
{
    auto node = std::make_unique<Node>();
    node->text = text;
    node->path = path;
    node->open = open;
    node->selectable = selectable;
    node->parent = parent;
    // The root is made in fill_tree() with depth 0, so "Favorites" gets 1 and the folders in it 2.
    node->depth = parent ? parent->depth + 1 : 0;
    // Taken before the move, which leaves `node` empty.
    Node* raw = node.get();
    parent->children.push_back(std::move(node));
    return raw;
}

void LinkTreeModel::fill_favorites(Node* favorites, const QVariant& list)
{
    // Frees nodes that m_rows may still point to; the callers rebuild the rows before anything
    // reads them.
    favorites->children.clear();
    const QString user = user_folder();
    for (const char* name : {"Desktop", "Downloads"}) {
        const QString p = user + QLatin1String(name);
        if (QFileInfo(p).isDir())
            add_child(favorites, QLatin1String(name), p, false, true);
    }
    for (const QVariant& entry : list.toList()) {
        const QStringList pair = entry.toStringList();
        // The pair is path first, then name: ["/data", "Data"] shows as "Data". Shorter entries
        // and paths that are not existing folders are passed over.
        if (pair.size() >= 2 && QFileInfo(pair.at(0)).isDir())
            add_child(favorites, pair.at(1), pair.at(0), false, true);
    }
}

void LinkTreeModel::fill_tree(const QVariant& favorites)
{
    // Replacing the root frees the whole old tree, so both branch pointers are set anew below.
    // m_computer is cleared because a mobile tree gets no such branch, and reload_drives() tests
    // it for null.
    m_root = std::make_unique<Node>();
    m_root->text = QStringLiteral("Locations");
    m_root->open = true;
    m_root->selectable = false;
    m_favorites = add_child(m_root.get(), QStringLiteral("Favorites"), QString(), true, false);
    fill_favorites(m_favorites, favorites);
    m_computer = nullptr;
    if (!m_mobile) {
        Node* libraries = add_child(m_root.get(), QStringLiteral("Libraries"), QString(), true, false);
        const QString user = user_folder();
        for (const char* name : {"Documents", "Music", "Pictures", "Videos"}) {
            const QString p = user + QLatin1String(name);
            if (QFileInfo(p).isDir())
                add_child(libraries, QLatin1String(name), p, false, true);
        }
        m_computer = add_child(m_root.get(), QStringLiteral("Computer"), QString(), true, false);
        reload_drives();
    }
    // Covers the mobile case, where reload_drives() has not already done it.
    rebuild_rows();
}

void LinkTreeModel::set_favorites(const QVariant& favorites)
{
    if (!m_favorites)
        return;
    fill_favorites(m_favorites, favorites);
    rebuild_rows();
}

void LinkTreeModel::reload_drives()
{
    if (!m_computer)
        return;
    const bool windows = brimla::is_windows();
    QList<QPair<QString, QString>> wanted;  // (label, path with separator)
    for (const file_chooser::Place& d : m_drive_source ? m_drive_source() : QList<file_chooser::Place>()) {
        QString path = d.first;
        // Nodes keep the path in this form, so the comparison with the existing ones below works:
        // "/mnt/usb" is stored and looked up as "/mnt/usb/".
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        wanted.append({file_chooser::drive_label(d, windows), path});
    }
    auto& kids = m_computer->children;
    // Only drives that are gone are removed, so the others keep their open state and listed
    // sub-folders. The label is part of the comparison: a renamed drive is dropped and added
    // again, closed, at the end.
    std::erase_if(kids, [&](const std::unique_ptr<Node>& n) { return !wanted.contains({n->text, n->path}); });
    for (const auto& w : wanted) {
        const bool present =
            std::any_of(kids.begin(), kids.end(), [&](const auto& n) { return n->text == w.first && n->path == w.second; });
        if (!present)
            add_child(m_computer, w.first, w.second, false, true);
    }
    rebuild_rows();
}

void LinkTreeModel::trigger_populate(Node* node)
{
    // Headings have no path and nothing to list. Hidden folders are left out, as the filter below
    // does not ask for them.
    if (node->path.isEmpty() || node->populated || !node->children.empty())
        return;
    node->populated = true;
    const QDir dir(node->path);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add_child(node, info.fileName(), info.absoluteFilePath(), false, true);
}

void LinkTreeModel::toggle(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    Node* node = m_rows[size_t(row)];
    // Must come before the rows are rebuilt, or the newly opened node would show no children.
    if (!node->open)
        trigger_populate(node);
    node->open = !node->open;
    rebuild_rows();
}

void LinkTreeModel::rebuild_rows()
{
    beginResetModel();
    m_rows.clear();
    // Parent first, then its children in order: "Locations", "Favorites", "Desktop". Below a
    // closed node nothing is visited, but the nodes there keep their own open flag for when it
    // opens again. A std::function is used so that the lambda can call itself.
    std::function<void(Node*)> walk = [&](Node* n) {
        m_rows.push_back(n);
        if (n->open)
            for (const auto& c : n->children)
                walk(c.get());
    };
    if (m_root)
        walk(m_root.get());
    endResetModel();
    emit count_changed();
}

int LinkTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LinkTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Node* n = m_rows[size_t(index.row())];
    switch (role) {
    case TextRole: return n->text;
    case PathRole: return n->path;
    case DepthRole: return n->depth;
    case IsOpenRole: return n->open;
    case SelectableRole: return n->selectable;
    case HasPathRole: return !n->path.isEmpty();
    default: return {};
    }
}

QHash<int, QByteArray> LinkTreeModel::roleNames() const
{
    return {{TextRole, "node_text"},     {PathRole, "path"},         {DepthRole, "depth"},
            {IsOpenRole, "is_open"}, {SelectableRole, "selectable"}, {HasPathRole, "has_path"}};
}

int LinkTreeModel::row_of(const QString& text) const
{
    // Searches the visible rows only; a node under a closed parent gives -1.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->text == text)
            return int(i);
    return -1;
}

QString LinkTreeModel::text_at(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)]->text : QString();
}

QString LinkTreeModel::path_at(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)]->path : QString();
}

}  // namespace brimla::uix
