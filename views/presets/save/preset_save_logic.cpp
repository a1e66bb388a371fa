/*
 * Assigning a source widget starts an asynchronous grab whose image becomes the preview, and
 * save() sends that preview with the editor's texts as a create or an update request. Both
 * requests end in the same two lambdas: success emits `saved` and then `dismiss`, failure emits
 * `save_failed`. Apart from that the view is an event filter on the window it stands in.
 * itemChange() and componentComplete() keep the filter on the current window and look for the
 * popup around the view; once that popup closes, m_keys_ended stops both for good.
 */
#include "views/presets/save/preset_save_logic.h"

#include "core/platform/file_util.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"
#include "views/presets/save/preset_preview.h"
#include "views/signin/service_messages.h"

#include <QDir>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QStandardPaths>

namespace brimla {

PresetSaveLogic::PresetSaveLogic(QQuickItem *parent) : BasePresetSaveableView(parent) {}

PresetSaveLogic::~PresetSaveLogic()
{
    stop_watching_keys();
}

void PresetSaveLogic::set_preset(const QVariant &preset)
{
    m_preset = preset;
    emit preset_changed();
}

// The converted form is what is kept, so the getter, the clipboard text and the request body agree
// with each other.
void PresetSaveLogic::set_preset_data(const QVariant &data)
{
    m_preset_data = plain_preset_data(data);
    emit preset_data_changed();
}

// Assigning the same widget again takes no new picture. A null widget is accepted and leaves the
// preview image as it was.
void PresetSaveLogic::set_source_widget(QQuickItem *widget)
{
    if (m_source_widget == widget)
        return;
    m_source_widget = widget;
    emit source_widget_changed();
    grab_source_widget();
}

void PresetSaveLogic::grab_source_widget()
{
    if (!m_source_widget)
        return;
    // The grab finishes after a later render, so the picture arrives through `ready`. The call
    // answers null when no grab can be started, for example while the widget is in no window.
    const QSharedPointer<QQuickItemGrabResult> grab = m_source_widget->grabToImage();
    if (!grab) {
        log_warning("PresetSaveView: Cannot take the picture of the saved widget");
        return;
    }
    // The lambda holds the shared pointer so that the result object outlives this function and can
    // still deliver its image.
    QPointer<QQuickItem> source = m_source_widget;
    connect(grab.data(), &QQuickItemGrabResult::ready, this, [this, grab, source] {
        // A picture of a widget replaced in the meantime is not this view's preview.
        if (source == m_source_widget)
            set_preview_image(grab->image());
    });
}

bool PresetSaveLogic::save(const QString &name, const QString &notes, bool private_)
{
    if (name.isEmpty()) {
        toast(QStringLiteral("Name is required"));
        return false;
    }
    if (!brimla() || !brimla()->api()) {
        log_warning("PresetSaveView: No service to save the preset to");
        return false;
    }
    const std::shared_ptr<BrimlaAPI> api = brimla()->api();
    // Made once ahead of the branch, so that a create and an update send the same file name and
    // bytes.
    const PreviewFile preview = create_preview_file();
    // The catch block below calls this too, so a request that could not be started gives the same
    // toast, log line and signal as one the service answered with a failure.
    const auto failed = guarded(this, [this](const QString &, const QVariant &result, const BrimlaRequestData &) {
        const QString message = QStringLiteral("Error saving: ") + failure_text(result);
        toast(message);
        log_error(QStringLiteral("PresetSaveView: {}"), message);
        emit save_failed(message);
    });
    // `saved` goes out before `dismiss`, so listeners learn of the save while the owner has not
    // yet been told to close the dialog.
    const auto succeeded = [this] {
        toast(QStringLiteral("Saved"));
        emit saved();
        emit dismiss();
    };
    try {
        // A preset whose record has no address counts as new even if the variant is valid, since
        // an update needs the address to name its target.
        if (!m_preset.isValid() || m_preset.isNull() || preset_record(m_preset).uri.isEmpty()) {
            api->presets.create({.name = name,
                                 .notes = notes,
                                 .preset = m_preset_data,
                                 .type = mapping_type(),
                                 .private_ = private_,
                                 .preview_image_name = preview.name,
                                 .preview_image_data = preview.data,
                                 .failure_callback = failed,
                                 .redirect_callback = guarded(this, [succeeded](const BrimlaRedirect &) { succeeded(); })});
        } else {
            PresetUpdateArgs args{.preset_uri = preset_record(m_preset).uri,
                                  .name = name,
                                  .notes = notes,
                                  .preset_data = m_preset_data,
                                  .private_ = private_};
            // Without a preview the two image fields keep their defaults in an update, whereas a
            // create passes whatever the preview file holds.
            if (!preview.empty()) {
                args.preview_image_name = preview.name;
                args.preview_image_data = preview.data;
            }
            args.success_callback = guarded(this, [succeeded](const QVariant &, const QString &) { succeeded(); });
            args.failure_callback = failed;
            api->presets.update(std::move(args));
        }
    } catch (const std::exception &refused) {
        failed(QStringLiteral("error"), QString::fromUtf8(refused.what()), BrimlaRequestData{});
        // This false comes after `save_failed`; the two early returns above answer false without
        // that signal.
        return false;
    }
    return true;
}

QString PresetSaveLogic::preset_json_indented() const
{
    // Maps and lists become a document; another kind of value gives a null document and therefore
    // an empty text. The trim takes off the line break that toJson() puts at the end.
    const QJsonDocument document = QJsonDocument::fromVariant(m_preset_data);
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
}

QString PresetSaveLogic::preview_extract_path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(PRESET_IMAGE_EXTRACT_FILENAME);
}

void PresetSaveLogic::copy_preset_json()
{
    paste_clipboard(preset_json_indented());
    toast(QStringLiteral("gauge json in clipboard"));
}

void PresetSaveLogic::extract_preview()
{
    if (!has_preview_image())
        return;
    const QString path = preview_extract_path();
    // QImage::save() creates no folders, and the application's data folder may not exist yet on a
    // first run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!create_preview_image().save(path, "JPEG", PREVIEW_IMAGE_QUALITY)) {
        log_warning("PresetSaveView: Cannot write the preview image to {}", path);
        return;
    }
    toast(QStringLiteral("preview image saved to ") + path);
}

// A parent passed to the constructor is set before this class's itemChange() can run, so
// completion looks at the window and the parents once more. Both calls do nothing when there is
// nothing new.
void PresetSaveLogic::componentComplete()
{
    BasePresetSaveableView::componentComplete();
    watch_keys();
    find_holding_dialog();
}

void PresetSaveLogic::itemChange(ItemChange change, const ItemChangeData &value)
{
    BasePresetSaveableView::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemParentHasChanged) {
        watch_keys();
        find_holding_dialog();
    }
}

// Keeps at most one filter, on the current window. The old window is released before the new one
// is stored; a view taken out of its window ends with no watched window and keys_watched false.
void PresetSaveLogic::watch_keys()
{
    if (m_keys_ended || window() == m_watched_window)
        return;
    stop_watching_keys();
    m_watched_window = window();
    if (m_watched_window)
        m_watched_window->installEventFilter(this);
    emit keys_watched_changed();
}

// Emits nothing, which leaves the callers to announce the change once their own state is final.
// The pointer is already null if the window was destroyed first.
void PresetSaveLogic::stop_watching_keys()
{
    if (m_watched_window)
        m_watched_window->removeEventFilter(this);
    m_watched_window = nullptr;
}

// The dialog whose content area holds the view: its close ends the developer keys.
void PresetSaveLogic::find_holding_dialog()
{
    if (m_holding_dialog || m_keys_ended)
        return;
    // A popup is no QQuickItem and so does not appear in the chain of parent items. It shows up as
    // the QObject parent of one of them, which is what each step tests, by class name.
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        QObject *owner = item->parent();
        if (!owner || !owner->inherits("QQuickPopup"))
            continue;
        m_holding_dialog = owner;
        // The toolkit's dialogs announce their end as `dismissed`; other popups as `closed`.
        const QMetaObject *meta = owner->metaObject();
        int signal_index = meta->indexOfSignal("dismissed()");
        if (signal_index < 0)
            signal_index = meta->indexOfSignal("closed()");
        if (signal_index >= 0)
            QObject::connect(owner, meta->method(signal_index), this,
                             metaObject()->method(metaObject()->indexOfSlot("holding_dialog_closed()")));
        // The search ends at the innermost popup; one further out does not end the keys.
        return;
    }
}

void PresetSaveLogic::holding_dialog_closed()
{
    // Set for good: without it a later change of window or parent would install the filter again.
    m_keys_ended = true;
    stop_watching_keys();
    emit keys_watched_changed();
}

bool PresetSaveLogic::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt is part of the mask so that Ctrl+Shift+Alt+C does not match, while modifiers outside
        // the mask, such as the keypad flag, make no difference.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (key->key() == Qt::Key_C) {
                copy_preset_json();
                // True consumes the key press, so the window does not handle it as well.
                return true;
            }
            if (key->key() == Qt::Key_I) {
                extract_preview();
                return true;
            }
        }
    }
    return BasePresetSaveableView::eventFilter(watched, event);
}

} // namespace brimla
