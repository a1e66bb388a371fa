#pragma once

#include "core/util/config_map.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brimla {

// A stored alert rule, collection or action that cannot be read.
class AlertFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What an alert rule does while it is switched on. The alert engine switches an
// action on and off (`is_active`); actions are used on the GUI main loop only.
// Actions are shared (`AlertActionPtr`): the rule owns them and the dashboard
// state holds the very objects it was given.
class BaseAlertAction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool is_active READ is_active WRITE set_is_active NOTIFY is_active_changed)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    // Opaque red, [1.0, 0.0, 0.0, 1.0]; every action takes its own copy.
    static const QList<double> DEFAULT_COLOR;

    // The kind's name, also the key of its stored map form.
    virtual QString name() const = 0;
    // The one-line label in the editor and in confirmation texts.
    virtual QString title() const = 0;
    // The file name of the kind's preview picture (a JPEG in the folder
    // "resource/alerts" of the resource folder), and its path below a resource folder.
    virtual QString preview_image() const = 0;
    QString preview_image_path(const QString &base_dir) const;

    // The map form: {name: {fields}}.
    virtual ConfigMap to_dict() const = 0;
    // The JSON text of the map form (one line).
    QByteArray to_json() const;

    bool is_active() const { return m_is_active; }
    void set_is_active(bool active);

signals:
    void is_active_changed();
    void changed();

protected:
    BaseAlertAction() = default;

private:
    bool m_is_active = false;
};

using AlertActionPtr = std::shared_ptr<BaseAlertAction>;

// Tints the channel's gauges with its colour while active.
class ColorAlertAction : public BaseAlertAction
{
    Q_OBJECT
    Q_PROPERTY(QList<double> color_rgba READ color_rgba WRITE set_color_rgba NOTIFY changed)

public:
    static inline const QString NAME = QStringLiteral("color_alertaction");
    static inline const QString PREVIEW_IMAGE = QStringLiteral("color_alertaction_preview.jpg");

    // An empty colour (null) becomes DEFAULT_COLOR.
    explicit ColorAlertAction(const QList<double> &color_rgba = {});

    QString name() const override { return NAME; }
    QString title() const override { return QStringLiteral("Set Gauge Color"); }
    QString preview_image() const override { return PREVIEW_IMAGE; }
    ConfigMap to_dict() const override;

    // True when the other is a ColorAlertAction (or derived from it) of equal colour.
    virtual bool value_equals(const BaseAlertAction *other) const;

    static std::shared_ptr<ColorAlertAction> from_json(const QByteArray &text);
    // Reads {"color_alertaction": {...}}; nothing when the map lacks that member or
    // it is null. Throws AlertFormatError for a malformed field.
    static std::shared_ptr<ColorAlertAction> from_dict(const ConfigMap &map);

    QList<double> color_rgba() const { return m_color_rgba; }
    void set_color_rgba(const QList<double> &color);

protected:
    // The fields map of the kind's member, or nothing.
    static std::optional<ConfigMap> fields_of(const ConfigMap &map, const QString &name);
    // The stored colour; DEFAULT_COLOR when missing or null.
    static QList<double> read_color(const ConfigMap &fields);
    static QVariantList color_list(const QList<double> &color);

private:
    QList<double> m_color_rgba;
};

// Shows a message with a shape in the alert bar while active.
class PopupAlertAction : public ColorAlertAction
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE set_message NOTIFY changed)
    Q_PROPERTY(QVariant shape READ shape_variant NOTIFY changed)
    Q_PROPERTY(bool is_squelched READ is_squelched WRITE set_is_squelched NOTIFY is_squelched_changed)

public:
    static inline const QString NAME = QStringLiteral("popup_alertaction");
    static inline const QString PREVIEW_IMAGE = QStringLiteral("popup_alertaction_preview.jpg");

    // `shape` is "triangle", "octagon", "none" or nothing ("none" and nothing both
    // mean no shape).
    explicit PopupAlertAction(const QString &message = QString(), const std::optional<QString> &shape = std::nullopt,
                              const QList<double> &color_rgba = {});

    QString name() const override { return NAME; }
    // Popup: "<message>"
    QString title() const override;
    QString preview_image() const override { return PREVIEW_IMAGE; }
    ConfigMap to_dict() const override;
    // True when the other is a PopupAlertAction of equal message, shape and colour.
    bool value_equals(const BaseAlertAction *other) const override;

    static std::shared_ptr<PopupAlertAction> from_json(const QByteArray &text);
    static std::shared_ptr<PopupAlertAction> from_dict(const ConfigMap &map);

    QString message() const { return m_message; }
    void set_message(const QString &message);
    std::optional<QString> shape() const { return m_shape; }
    void set_shape(const std::optional<QString> &shape);
    QVariant shape_variant() const { return m_shape ? QVariant(*m_shape) : QVariant(); }

    // Set by the alert bar when the user answers or dismisses the alert; cleared by
    // the engine each time the action switches on.
    bool is_squelched() const { return m_is_squelched; }
    void set_is_squelched(bool squelched);

signals:
    void is_squelched_changed();

private:
    QString m_message;
    std::optional<QString> m_shape;
    bool m_is_squelched = false;
};

// An alert light. Not offered by the editor and not readable from the preferences.
class LedAlertAction : public ColorAlertAction
{
    Q_OBJECT

public:
    static inline const QString NAME = QStringLiteral("led_alertaction");
    static inline const QString PREVIEW_IMAGE = QStringLiteral("led_alertaction_preview.jpg");

    // `led_position` is "left" or "right" (a reader's default is the number 0);
    // `flash_rate` in Hz, 0 for steady.
    LedAlertAction(const QList<double> &color_rgba = {}, const QVariant &led_position = 0, int flash_rate = 0);

    QString name() const override { return NAME; }
    QString title() const override { return QStringLiteral("Set Alert LED"); }
    QString preview_image() const override { return PREVIEW_IMAGE; }
    ConfigMap to_dict() const override;
    bool value_equals(const BaseAlertAction *other) const override;

    static std::shared_ptr<LedAlertAction> from_json(const QByteArray &text);
    static std::shared_ptr<LedAlertAction> from_dict(const ConfigMap &map);

    QVariant led_position() const { return m_led_position; }
    int flash_rate() const { return m_flash_rate; }

private:
    QVariant m_led_position;
    int m_flash_rate = 0;
};

// A shift light. Not offered by the editor and not readable from the preferences.
class ShiftLightAlertAction : public ColorAlertAction
{
    Q_OBJECT

public:
    static inline const QString NAME = QStringLiteral("shiftlight_alertaction");
    static inline const QString PREVIEW_IMAGE = QStringLiteral("shiftlight_alertaction_preview.jpg");

    explicit ShiftLightAlertAction(const QList<double> &color_rgba = {}, int flash_rate = 0);

    QString name() const override { return NAME; }
    QString title() const override { return QStringLiteral("Set Shift Light"); }
    QString preview_image() const override { return PREVIEW_IMAGE; }
    ConfigMap to_dict() const override;
    bool value_equals(const BaseAlertAction *other) const override;

    static std::shared_ptr<ShiftLightAlertAction> from_json(const QByteArray &text);
    static std::shared_ptr<ShiftLightAlertAction> from_dict(const ConfigMap &map);

    int flash_rate() const { return m_flash_rate; }

private:
    int m_flash_rate = 0;
};

// The readers of the action kinds that the preferences store: exactly
// "color_alertaction" and "popup_alertaction".
class AlertActionFactory
{
public:
    using Reader = std::function<AlertActionPtr(const ConfigMap &)>;

    static const QHash<QString, Reader> &readers();
    // Reads the action map with the reader of that name; a name not in the table
    // throws AlertFormatError. Answers nothing when the map's member is null.
    static AlertActionPtr create_alertaction_from_dict(const QString &name, const ConfigMap &map);
};

// New actions the editor offers for adding, in this order: a popup "Alert" without
// shape and a colour action, both in DEFAULT_COLOR; an offered action whose exact
// class is that of any action in `exclude_filter` is left out.
QList<AlertActionPtr> get_alertaction_default_collection(const QList<AlertActionPtr> &exclude_filter = {});

} // namespace brimla

Q_DECLARE_METATYPE(brimla::AlertActionPtr)
