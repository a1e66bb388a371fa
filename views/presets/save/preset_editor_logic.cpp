/*
 * Holds the values a preset editor shows and turns the image chooser's answer into a preview. The
 * setters store a value and signal only on a real change. A chosen picture is judged by its file
 * name, its folder goes to the preferences that start_folder later reads, and then the preview
 * address and the selection signal go out.
 */
#include "views/presets/save/preset_editor_logic.h"

#include "core/platform/file_util.h"
#include "uix/popup/toasts.h"
#include "views/presets/save/preset_preview.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace brimla {

namespace {
// start_folder reads and image_selected writes under this same pair; changing it in one place only
// would lose the remembered folder.
const QString PREFS_SECTION = QStringLiteral("preferences");
const QString FILE_DIR_OPTION = QStringLiteral("preset_file_dir");
} // namespace

PresetEditorLogic::PresetEditorLogic(QQuickItem *parent) : QQuickItem(parent) {}

void PresetEditorLogic::set_name(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit name_changed();
}

void PresetEditorLogic::set_notes(const QString &notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    emit notes_changed();
}

void PresetEditorLogic::set_private(bool value)
{
    if (m_private == value)
        return;
    m_private = value;
    emit private_changed();
}

void PresetEditorLogic::set_preview_image_url(const QString &url)
{
    if (m_preview_image_url == url)
        return;
    m_preview_image_url = url;
    emit preview_image_url_changed();
}

void PresetEditorLogic::set_preview_image(const QString &source)
{
    if (m_preview_image == source)
        return;
    m_preview_image = source;
    emit preview_image_changed();
}

void PresetEditorLogic::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

QString PresetEditorLogic::start_folder() const
{
    // Either the settings or their preferences may be absent, and the home folder stands in then.
    if (!m_settings || !m_settings->userPrefs())
        return QDir::homePath();
    return m_settings->userPrefs()->get_pref(PREFS_SECTION, FILE_DIR_OPTION, QDir::homePath());
}

void PresetEditorLogic::image_selected(const QStringList &paths)
{
    if (paths.isEmpty() || paths.first().isEmpty()) {
        toast(QStringLiteral("Please select a file to open"));
        return;
    }
    const QString path = paths.first();
    if (!preset_preview::is_accepted_picture(path)) {
        toast(QStringLiteral("Please select a png/jpg/jpeg file"));
        return;
    }
    const QString folder = extract_path(path);
    if (m_settings && m_settings->userPrefs() && !folder.isEmpty())
        m_settings->userPrefs()->set_pref(PREFS_SECTION, FILE_DIR_OPTION, folder);
    set_preview_image_url(QUrl::fromLocalFile(path).toString());
    // The signal carries the plain path, not the URL form, and also fires when the same picture is
    // chosen again, where the setter above stays silent.
    emit preview_image_selected(path);
}

// The comparison is strict, so a square window of 600 by 600 gets 350.
double PresetEditorLogic::get_preferred_height(double window_width, double window_height)
{
    return window_height > window_width ? 500.0 : 350.0;
}

} // namespace brimla
