#pragma once

#include "core/timing/clock.h"
#include "views/presets/save/base_preset_saveable_view.h"

#include <QVariant>
#include <QVariantList>

namespace brimla {

// The manage view's logic (PresetManageView.qml stands on it): the searchable, paged list of
// the signed-in user's own presets of one kind, and the edit and delete of one of them.
//
// Rows are maps with `preset` (the BrimlaPreset), `preset_id`, `uri`, `name`, `notes`,
// `rating`, `rating_count` and `preview_image_path`. Every reload starts a new generation;
// answers of an earlier one are dropped.
class PresetManageLogic : public brimla::BasePresetSaveableView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool initialized READ initialized NOTIFY initialized_changed)
    Q_PROPERTY(bool loading READ loading NOTIFY loading_changed)
    Q_PROPERTY(QString info_text READ info_text NOTIFY info_text_changed)
    Q_PROPERTY(QString next_page_uri READ next_page_uri NOTIFY next_page_uri_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    // Shown instead of the list while nobody is signed in.
    Q_PROPERTY(bool show_login READ show_login NOTIFY show_login_changed)
    // The search field's text: each change restarts the wait before the reload.
    Q_PROPERTY(QString search_text READ search_text WRITE set_search_text NOTIFY search_text_changed)
    // The preset the open editor edits (nothing when none is open).
    Q_PROPERTY(QVariant edited_preset READ edited_preset NOTIFY edited_preset_changed)

public:
    static constexpr double SEARCH_TRIGGER_DELAY = 0.5;
    static constexpr int PER_PAGE_QUERY = 10;
    static constexpr double SCROLL_LOAD_NEXT_THRESHOLD = 0.1;

    explicit PresetManageLogic(QQuickItem *parent = nullptr);

    bool initialized() const { return m_initialized; }
    bool loading() const { return m_loading; }
    QString info_text() const { return m_info_text; }
    QString next_page_uri() const { return m_next_page_uri; }
    QVariantList rows() const { return m_rows; }
    bool show_login() const { return m_show_login; }
    QString search_text() const { return m_search_text; }
    void set_search_text(const QString &text);
    QVariant edited_preset() const { return m_edited_preset; }

    // Loads the list again from the first page.
    Q_INVOKABLE void reload_view();
    // The list's scroll position (1 at the top, 0 at the end): near the end the next page loads.
    Q_INVOKABLE void scroll_moved(double scroll_y);
    // The retry of a failed load: the next page again, or the first when none was read.
    Q_INVOKABLE void retry();
    // The scroll position after a page was appended: the view stands at its first row.
    Q_INVOKABLE static double scroll_after_append(int rows_before, int rows_after);

    // Opens a preset for editing: the preview starts empty, so only a picture chosen in this
    // edit is uploaded.
    Q_INVOKABLE void edit_preset(const QVariant &preset);
    // Saves the editor's values over the edited preset with its own stored data; the preview
    // goes only when one was chosen. An empty name toasts "Name is required" and sends nothing.
    Q_INVOKABLE bool save_edit(const QString &name, const QString &notes, bool private_);
    Q_INVOKABLE bool delete_edited();
    // "Delete <name>?" and "This cannot be undone." as markup, the name escaped.
    Q_INVOKABLE static QString delete_message(const QString &name);

signals:
    void initialized_changed();
    void loading_changed();
    void info_text_changed();
    void next_page_uri_changed();
    void rows_changed();
    void show_login_changed();
    void search_text_changed();
    void edited_preset_changed();
    void login_request();
    // A page was appended to a list that held `rows_before` rows.
    void page_appended(int rows_before, int rows_after);
    // A list request failed: the view offers RETRY.
    void load_failed();
    void edit_saved();
    void edit_failed(const QString &message);
    void deleted();
    void delete_failed(const QString &message);

protected:
    QString class_name() const override { return QStringLiteral("PresetManageView"); }
    void componentComplete() override;

private:
    void init_view();
    void request_page(const QString &endpoint);
    void set_loading(bool loading);
    void set_info_text(const QString &text);
    void set_next_page_uri(const QString &uri);
    void set_show_login(bool show);

    bool m_initialized = false;
    bool m_loading = false;
    bool m_show_login = false;
    QString m_info_text;
    QString m_next_page_uri;
    QString m_search_text;
    QVariantList m_rows;
    QVariant m_edited_preset;
    quint64 m_generation = 0;
    ClockTrigger m_search_trigger;
};

} // namespace brimla
